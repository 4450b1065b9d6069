// Arbitrary bytes as an AWL source, converted through a real Conversion into
// a real import file; the result is checked against a small reference model
// of the reading rules and the record format, and against the invariants
// that must hold for any input.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/io_error.h"
#include "base/text_reader.h"
#include "engine/conversion.h"
#include "fuzz_files.h"

namespace {

using namespace velmar_fuzz;

// The source's bytes. Built as fuzz_engine_long, the first byte is a header
// that places the rest behind one long line, so that it meets the block ends
// of the reader and the writer (1 MiB) and a line longer than a piece, which
// short inputs never reach: bit 7 makes the long line a message line inside the
// declaration, bits 5-6 choose its size class, bits 0-4 the distance to its
// end. Those runs are slow, so the plain target leaves them out.
#ifdef VELMAR_FUZZ_LONG_LINES
constexpr bool kLongLines = true;
#else
constexpr bool kLongLines = false;
#endif

const std::string& SourceBytes(std::string_view input)
{
    static std::string source;
    if (!kLongLines || input.empty()) {
        source.assign(input);
        return source;
    }
    const auto mode = static_cast<unsigned char>(input[0]);
    static constexpr std::size_t kSizes[] = {768 * 1024, 1024 * 1024, 1032 * 1024, 1280 * 1024};
    const std::size_t size = kSizes[(mode >> 5) & 3] - (mode & 31);
    source.assign((mode & 0x80) ? "STRUCT\r\nStoer_0001 : BOOL; //" : "");
    source.append(size - source.size(), 'x');
    source.append(input.substr(1));
    return source;
}

// The reference model: what the import file must hold, and the result and
// StatusLine of every step. The views point into the source or the
// StatusLine that the conversion starts with.
struct Step {
    std::int32_t result;
    std::string_view statusLine;
};

struct Expected {
    std::string import;
    std::vector<Step> steps;  // the last one ends the conversion
};

std::string Fallback(std::int32_t k)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d", (k ^ 8) + 1);
    return text;
}

std::vector<std::string_view> Lines(std::string_view source)
{
    source = source.substr(0, source.find('\x1A'));
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos < source.size();) {
        const std::size_t cr = source.find('\r', pos);
        if (cr == std::string_view::npos) {
            lines.push_back(source.substr(pos));
            break;
        }
        lines.push_back(source.substr(pos, cr - pos));
        pos = cr + 1;
        if (pos < source.size() && source[pos] == '\n')
            ++pos;
    }
    return lines;
}

// A line longer than the conversion's piece shows its first piece.
constexpr std::size_t kPiece = velmar::TextReader::kBlockSize;

// Kept between runs, like the buffers above.
const Expected& Model(std::string_view source, std::string_view status)
{
    static Expected e;
    e.import.clear();
    e.steps.clear();
    std::int32_t count = 0;
    bool inStruct = false;
    for (std::string_view line : Lines(source)) {
        const std::int32_t r = count;
        if (!inStruct) {
            inStruct = line.find("STRUCT") != std::string_view::npos;
        } else if (line.find("END_STRUCT") != std::string_view::npos) {
            e.steps.push_back({r, status});
            return e;
        } else {
            status = line.substr(0, kPiece);
            if (const std::size_t c = line.find("//"); c != std::string_view::npos) {
                const std::size_t s = line.find("Stoer_");
                e.import += ":N: ";
                e.import += s == std::string_view::npos ? Fallback(count) : std::string(line.substr(s + 6, 4));
                e.import += "\r\n:T: \"";
                e.import += line.substr(c + 2);
                e.import += "\"\r\n";
                ++count;
            }
        }
        e.steps.push_back({r, status});
    }
    e.steps.push_back({count, status});
    return e;
}

// What must hold for any import file, whatever the model says.
void CheckImportFile(std::string_view source, std::string_view import, std::int32_t total)
{
    if (source.substr(0, source.find('\x1A')).find("STRUCT") == std::string_view::npos)
        Expect(import.empty(), "bytes written for a source without STRUCT");

    std::int32_t numberLines = 0;
    std::int32_t textLines = 0;
    std::size_t pos = 0;
    while (pos < import.size()) {
        const std::size_t end = import.find("\r\n", pos);
        Expect(end != std::string_view::npos, "a record line without CR LF");
        const std::string_view line = import.substr(pos, end - pos);
        Expect(line.find('\r') == std::string_view::npos, "a CR inside a record line");
        if (line.substr(0, 4) == ":N: ") {
            Expect(numberLines == textLines, "two number lines in a row");
            ++numberLines;
        } else {
            Expect(line.substr(0, 5) == ":T: \"" && line.size() >= 6 && line.back() == '"',
                   "a line that is no record");
            Expect(textLines + 1 == numberLines, "a text line without its number line");
            ++textLines;
        }
        pos = end + 2;
    }
    Expect(numberLines == textLines, "a number line without its text line");
    Expect(numberLines == total, "the final count differs from the number lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& source = SourceBytes({reinterpret_cast<const char*>(data), size});
    const std::string awl = WorkDir() + kSourceName;
    const std::string imp = WorkDir() + kImportName;
    WriteFile(awl, source);

    // The process-wide engine, as the windows use it: one conversion after
    // the other, StatusLine carried over from the previous one.
    velmar::Conversion& conversion = velmar::Engine();
    Expect(conversion.ConvertStep() == -2, "a step while no conversion is open");
    static std::string startStatus;
    startStatus = conversion.StatusLine();
    const Expected& expected = Model(source, startStatus);
    Expect(conversion.OpenConversion(awl, imp) == 0, "OpenConversion failed");
    Expect(conversion.Converting(), "not converting after OpenConversion");

    std::int32_t result = -1;
    for (std::size_t i = 0; conversion.Converting(); ++i) {
        Expect(i < expected.steps.size(), "more steps than the source has lines");
        try {
            result = conversion.ConvertStep();
        } catch (const velmar::IoError& e) {
            std::fprintf(stderr, "IoError %d: %s\n", e.Code(), e.what());
            Fail("an I/O error on a healthy file");
        }
        Expect(result == expected.steps[i].result, "a step's result differs from the model");
        Expect(conversion.StatusLine() == expected.steps[i].statusLine, "StatusLine differs from the model");
        Expect(conversion.Converting() == (i + 1 < expected.steps.size()), "the conversion ended at the wrong step");
    }
    Expect(conversion.ConvertStep() == -2, "a step after the end");

    const std::string& import = ReadFile(imp);
    CheckImportFile(source, import, result);
    Expect(import == expected.import, "the import file differs from the model");

    // The same at once, as the command line converts, with pieces so small
    // that most lines come in several and messages are read twice.
    velmar::Conversion atOnce;
    atOnce.SetPieceSize(16 + size % 64);
    const std::string second = WorkDir() + kSecondImportName;
    Expect(atOnce.OpenConversion(awl, second) == 0, "OpenConversion failed");
    try {
        Expect(atOnce.ConvertRest() == result, "the count at once differs from the steps'");
    } catch (const velmar::IoError& e) {
        std::fprintf(stderr, "IoError %d: %s\n", e.Code(), e.what());
        Fail("an I/O error on a healthy file");
    }
    Expect(ReadFile(second) == expected.import, "the import file in pieces differs from the model");

    return 0;
}
