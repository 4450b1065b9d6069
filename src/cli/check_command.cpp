/*
 * Runs the check over the given sources and prints the findings as text or as one JSON document.
 * RunCheck goes through the sources; CheckAsText or CheckAsJson gives CheckSource a sink that
 * formats findings straight into BlockOut's buffer, so output leaves in blocks while the check is
 * still running. A source that cannot be read is reported on the error stream and comes back as an
 * empty optional, distinct from zero findings. PassesCheck uses the text path as a gate before a
 * conversion. The finding formatters reserve the worst case, write by pointer and then trim.
 */
#include "cli/check_command.h"

#include <CLI/CLI.hpp>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "base/io_error.h"
#include "base/numbers.h"
#include "base/text_reader.h"
#include "base/utf8.h"
#include "check/source_check.h"
#include "cli/error_report.h"
#include "cli/setting_options.h"
#include "cli/types_option.h"

namespace velmar {

using namespace std::string_view_literals;

namespace {

// Filled by the parser and read when the command runs. The default here is what a call without
// --format gets.
struct CheckOptions {
    std::vector<std::string> sources;
    std::string format = "text";
    PortalReading portal;
};

std::string MissingText(const std::string& source)
{
    return "Quelldatei " + source + " existiert nicht!";
}

// 1 gives "1 Meldung"; 0 and 2 give "0 Meldungen" and "2 Meldungen".
std::string Counted(std::int64_t n, const char* one, const char* many)
{
    return IntToStr(n) + " " + (n == 1 ? one : many);
}

void AppendInt(std::string& out, std::int64_t n)
{
    // Room for the 20 characters of the longest std::int64_t, so to_chars cannot fail.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));  // not the iterator overload
}

// Output gathered in blocks: a source can have millions of findings.
class BlockOut {
public:
    // The spare 4096 bytes are meant for the finding that crosses the block limit, so that the
    // buffer seldom has to grow.
    explicit BlockOut(std::ostream& out) : out_(out) { buf_.reserve(kBlock + 4096); }
    std::string& Buffer() noexcept { return buf_; }
    // To be called after each finding: it empties the buffer once 64 KiB are reached. Smaller
    // remainders wait for Flush, because destruction writes nothing.
    void Written()
    {
        if (buf_.size() >= kBlock) {
            Flush();
        }
    }
    void Flush()
    {
        out_.write(buf_.data(), static_cast<std::streamsize>(buf_.size()));
        out_.flush();
        // The string object stays the same, so references taken from Buffer() remain good after a
        // flush.
        buf_.clear();
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    std::ostream& out_;
    std::string buf_;
};

// Bytes that a JSON string cannot hold as they stand: '"', '\\' and the
// controls; with `high` also every byte from 0x80.
constexpr std::array<bool, 256> SpecialBytes(bool high)
{
    std::array<bool, 256> special{};
    for (int b = 0; b < 256; ++b) {
        // With high, bytes from 0x80 stop a plain run so that they can be decoded; without it they
        // pass as parts of UTF-8 text.
        special[b] = b < 0x20 || b == '"' || b == '\\' || (high && b >= 0x80);
    }
    return special;
}

// Whether any of the eight bytes is '"', '\\' or a control (below 0x20).
// Bytes from 0x80 never count.
bool AnySpecial(std::uint64_t w) noexcept
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    // Subtracting 1 sets the high bit of a byte that was 0. The borrow can also mark the byte
    // above, but that takes a real zero below it, so the answer for the whole word is right.
    const auto zeroIn = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    // 0x0A - 0x20 wraps to 0xEA, whose high bit marks the byte; 0x41 - 0x20 = 0x21 leaves it
    // clear. ~w takes out bytes from 0x80.
    const std::uint64_t below20 = (w - kOnes * 0x20) & ~w & kHigh;
    // XOR with a character repeated in all eight bytes turns each match into a zero byte.
    return (below20 | zeroIn(w ^ (kOnes * '"')) | zeroIn(w ^ (kOnes * '\\'))) != 0;
}

// The escape of a byte below 0x80 that JSON cannot hold as it stands.
char* PutEscape(char* p, unsigned char b) noexcept
{
    static constexpr char kHex[] = "0123456789abcdef";
    *p++ = '\\';
    switch (b) {
    case '"': *p++ = '"'; break;
    case '\\': *p++ = '\\'; break;
    case '\n': *p++ = 'n'; break;
    case '\r': *p++ = 'r'; break;
    case '\t': *p++ = 't'; break;
    default:
        *p++ = 'u';
        *p++ = '0';
        *p++ = '0';
        *p++ = kHex[b >> 4];
        *p++ = kHex[b & 0x0F];
    }
    return p;
}

constexpr std::size_t kMaxEscape = 6;  // \u00XX

// Copies without a bounds check and returns the new end; the caller must have made the room
// beforehand.
char* Put(char* p, std::string_view s) noexcept
{
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// The inside of a JSON string from UTF-8 text, eight plain bytes at a
// time; room for kMaxEscape bytes per byte of `s` must be there.
char* PutJsonText(char* p, std::string_view s) noexcept
{
    static constexpr std::array<bool, 256> kSpecial = SpecialBytes(false);
    const char* in = s.data();
    const char* const end = in + s.size();
    while (in < end) {
        std::uint64_t w;
        // memcpy reads the word at any alignment. A block without special bytes is copied whole; a
        // UTF-8 sequence may straddle two blocks, since its bytes pass unchanged.
        if (end - in >= 8 && (std::memcpy(&w, in, 8), !AnySpecial(w))) {
            std::memcpy(p, in, 8);
            p += 8;
            in += 8;
            continue;
        }
        // A block with a special byte, or a rest of fewer than eight, goes byte by byte. After
        // that the loop tries whole blocks again.
        const char* const stop = end - in >= 8 ? in + 8 : end;
        for (; in < stop; ++in) {
            const auto b = static_cast<unsigned char>(*in);
            if (kSpecial[b]) {
                p = PutEscape(p, b);
            } else {
                *p++ = static_cast<char>(b);
            }
        }
    }
    return p;
}

// A JSON string from bytes (a file name): what is no valid UTF-8 becomes
// U+FFFD rather than spoiling the document.
void AppendJsonString(std::string& out, std::string_view s)
{
    static constexpr std::array<bool, 256> kSpecialOrHigh = SpecialBytes(true);
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        // Plain ASCII is appended as one run. The inner loop then stands at the end or on a byte
        // that needs decoding or an escape.
        const std::size_t run = i;
        while (i < s.size() && !kSpecialOrHigh[static_cast<unsigned char>(s[i])]) {
            ++i;
        }
        out.append(s.data() + run, i - run);
        if (i == s.size()) {
            break;
        }
        const auto b = static_cast<unsigned char>(s[i]);
        if (b >= 0x80) {
            const Utf8Char c = DecodeUtf8(s, i);
            if (c.valid) {
                out.append(s.data() + i, c.length);
            } else {
                // U+FFFD in UTF-8, one for each sequence that the decoder rejects.
                out += "\xEF\xBF\xBD";
            }
            i += c.length;
            continue;
        }
        char escape[kMaxEscape];
        out.append(escape, static_cast<std::size_t>(PutEscape(escape, b) - escape));
        ++i;
    }
    out += '"';
}

// One finding of the JSON document, written in place behind `buf`.
void AppendJsonFinding(std::string& buf, bool first, const CheckFinding& f)
{
    constexpr std::string_view kFirst = "\n    {\"line\": ";
    constexpr std::string_view kNext = ",\n    {\"line\": ";
    constexpr std::string_view kCode = ", \"code\": \"";
    constexpr std::string_view kText = "\", \"text\": \"";
    constexpr std::string_view kEnd = "\"}";
    // Kept as an offset, because the resize may move the buffer; the pointer is taken only
    // afterwards.
    const std::size_t old = buf.size();
    // The worst case: kNext is one byte longer than kFirst and covers both, 20 characters hold the
    // longest line number, and each byte of code and text can grow to six. A code of 16 bytes and
    // a text of 100 reserve 6 * 116 = 696 for the two.
    buf.resize(old + kNext.size() + 20 + kCode.size() + kText.size() + kEnd.size() +
               kMaxEscape * (f.code.size() + f.text.size()));
    char* p = buf.data() + old;
    p = Put(p, first ? kFirst : kNext);
    p = std::to_chars(p, p + 20, f.line).ptr;
    p = Put(p, kCode);
    p = PutJsonText(p, f.code);
    p = Put(p, kText);
    p = PutJsonText(p, f.text);
    p = Put(p, kEnd);
    // Cuts off the unused room, so that the next output starts right behind this finding.
    buf.resize(static_cast<std::size_t>(p - buf.data()));
}

// "SOURCE:LINE: warning: TEXT", written in place behind `buf`.
void AppendTextFinding(std::string& buf, std::string_view source, const CheckFinding& f)
{
    constexpr std::string_view kWarning = ": warning: ";
    const std::size_t old = buf.size();
    // The two single bytes are for the colon and the line end. The text is copied unescaped, so
    // its plain size is enough; the finding's code is not printed in this format.
    buf.resize(old + source.size() + 1 + 20 + kWarning.size() + f.text.size() + 1);
    char* p = Put(buf.data() + old, source);
    *p++ = ':';
    p = std::to_chars(p, p + 20, f.line).ptr;
    p = Put(p, kWarning);
    p = Put(p, f.text);
    *p++ = '\n';
    buf.resize(static_cast<std::size_t>(p - buf.data()));
}

// The findings as they are found. Nothing when the source is missing or
// unreadable; that is reported on `err`.
std::optional<SourceCheckCounts> WriteFindings(const std::string& source, BlockOut& out,
                                               std::ostream& err, const PortalReading& portal = {})
{
    std::string& buf = out.Buffer();
    try {
        const SourceCheckCounts counts =
            CheckSource(source, [&](const CheckFinding& finding) {
                AppendTextFinding(buf, source, finding);
                out.Written();
            }, portal);
        if (!counts.exists) {
            out.Flush();
            err << MissingText(source) << '\n';
            return std::nullopt;
        }
        return counts;
    } catch (...) {
        // Findings made before the failure are kept and go out ahead of the message.
        // CurrentFailure is not handed the exception, so it belongs inside this handler.
        out.Flush();
        err << CurrentFailure(source).line << '\n';
        return std::nullopt;
    }
}

void WriteSummary(const std::string& source, const SourceCheckCounts& counts, BlockOut& out)
{
    out.Buffer() += source + ": " + Counted(counts.messages, "Meldung", "Meldungen") + ", " +
                    Counted(counts.findings, "Befund", "Befunde") + "\n";
    // The last lines of a source may fall short of a full block and leave the buffer here.
    out.Flush();
}

// One entry of the JSON document, written as the findings come:
//   {"source": S, "findings": [...], "messages": N}
// "messages" follows the findings because it is known only at the end; a
// missing or unreadable source gets "error" as well (and "messages": 0).
// The number of findings, or nothing on failure.
std::optional<std::int64_t> CheckAsJson(const std::string& source, BlockOut& out,
                                        std::ostream& err, const PortalReading& portal)
{
    std::string& buf = out.Buffer();
    buf += "  {\"source\": ";
    AppendJsonString(buf, source);
    buf += ", \"findings\": [";
    // Counted here rather than taken from the result, which an exception would lose.
    std::int64_t findings = 0;
    std::string failure;
    // Stays empty on failure and so also decides below whether "error" is written.
    std::optional<std::int64_t> messages;
    try {
        const SourceCheckCounts counts =
            CheckSource(source, [&](const CheckFinding& finding) {
                // The count before the increment tells whether this is the first entry, which goes
                // without a comma.
                AppendJsonFinding(buf, findings++ == 0, finding);
                out.Written();
            }, portal);
        if (counts.exists) {
            messages = counts.messages;
        } else {
            failure = MissingText(source);
        }
    } catch (...) {
        failure = CurrentFailure(source).line;
    }
    // The array is closed after a failure midway too, so the document stays well formed and keeps
    // the findings made until then. An empty array closes on the same line.
    buf += findings == 0 ? "]" : "\n  ]";
    buf += ", \"messages\": ";
    AppendInt(buf, messages.value_or(0));
    if (!messages) {
        buf += ", \"error\": ";
        AppendJsonString(buf, failure);
    }
    buf += '}';
    out.Flush();
    if (!messages) {
        err << failure << '\n';
        return std::nullopt;
    }
    return findings;
}

std::optional<std::int64_t> CheckAsText(const std::string& source, BlockOut& out,
                                        std::ostream& err, const PortalReading& portal)
{
    const auto counts = WriteFindings(source, out, err, portal);
    if (!counts) {
        return std::nullopt;
    }
    WriteSummary(source, *counts, out);
    return counts->findings;
}

}  // namespace

// Goes on to the next source after one has failed. The result is kExitOk only if all of them were
// read and had no findings. In JSON a failed source has its entry as well, so the list matches the
// arguments.
int RunCheck(const std::vector<std::string>& sources, bool json, std::ostream& out,
             std::ostream& err, const PortalReading& portal)
{
    BlockOut block(out);
    bool clean = true;
    if (json) {
        block.Buffer() += "{\"sources\": [";
    }
    bool first = true;
    for (const std::string& source : sources) {
        std::optional<std::int64_t> findings;
        if (json) {
            block.Buffer() += first ? "\n" : ",\n";
            findings = CheckAsJson(source, block, err, portal);
        } else {
            findings = CheckAsText(source, block, err, portal);
        }
        first = false;
        // The source has been checked by now, so the short circuit skips no work, just the
        // comparison.
        clean = clean && findings.has_value() && *findings == 0;
    }
    if (json) {
        block.Buffer() += "\n]}\n";
        block.Flush();
    }
    return clean ? kExitOk : kExitFailed;
}

// Silent when the source passes. Otherwise the findings with their summary, or the reading
// failure, have been written, and the caller needs nothing but the result. Portal blocks are read
// with the default settings.
bool PassesCheck(const std::string& source, std::ostream& out, std::ostream& err)
{
    BlockOut block(out);
    const auto counts = WriteFindings(source, block, err);
    if (!counts) {
        return false;
    }
    if (counts->findings == 0) {
        // Without findings nothing was put into the buffer, so returning without a flush loses
        // nothing.
        return true;
    }
    WriteSummary(source, *counts, block);
    err << source << " wird wegen der Befunde nicht konvertiert\n";
    return false;
}

void RegisterCheckCommand(CLI::App& app, CommandList& commands)
{
    // Shared, because the parser keeps references to these fields and fills them after this
    // function has returned. The copy held by the callback below keeps them alive until the
    // command runs.
    auto options = std::make_shared<CheckOptions>();
    CLI::App* sub = app.add_subcommand(
        "check", "Prüft AWL-Quellen auf Fehler, die in der Importdatei landen würden");
    sub->add_option("SOURCE", options->sources, "AWL-Quelle(n)")
        ->required()
        ->type_name("");
    sub->add_option("--format", options->format, "Ausgabe: text (Vorgabe) oder json")
        ->check(CLI::IsMember({"text", "json"}))
        ->type_name("FORMAT");
    AddLanguageOption(*sub, options->portal.language,
                      "Bausteine des Portals: Sprache ihrer Kommentare (Vorgabe: de-DE)");
    AddTypesOption(*sub, options->portal.types);
    commands.Add(sub, [options](std::ostream& out, std::ostream& err) {
        // IsMember admits just the two names, so whatever is not json is text.
        return RunCheck(options->sources, options->format == "json", out, err, options->portal);
    });
}

}  // namespace velmar
