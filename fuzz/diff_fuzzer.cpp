// Two message lists from arbitrary bytes, each an AWL source, an import file
// or a CSV table as diff tells them apart, compared through a small window
// and through one window over everything: the passes must hand out the same
// changes in the same order, with the same counts and notes, or fail with
// the same error.
//
// Input: one byte for the window (1...8), one for the kinds asked for, then
// the old list's bytes, the line "--" and the new list's bytes.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers.h"
#include "engine/message_diff.h"
#include "export/message_file.h"
#include "fuzz_files.h"

using namespace velmar_fuzz;

namespace {

struct Outcome {
    std::vector<std::string> changes;
    std::string summary;
    std::string error;
};

velmar::DiffList ListOf(const std::string& path)
{
    return {path, [path](const velmar::MessageSink& sink) { return velmar::ReadMessageFile(path, sink); }};
}

Outcome Run(const std::string& older, const std::string& newer, unsigned kinds, std::size_t window)
{
    Outcome run;
    std::int64_t handed[4] = {};
    try {
        const velmar::DiffSummary s = velmar::DiffMessages(
            ListOf(older), ListOf(newer),
            [&](const velmar::MessageChange& c) {
                Expect((kinds & velmar::KindBit(c.kind)) != 0, "a kind not asked for went out");
                ++handed[static_cast<int>(c.kind)];
                run.changes.push_back(std::to_string(static_cast<int>(c.kind)) + '\x1F' + c.number + '\x1F' +
                                      c.oldText + '\x1F' + c.newText + '\x1F' + c.path + '\x1F' +
                                      std::to_string(c.firstLine) + '\x1F' + std::to_string(c.otherLine));
            },
            kinds, window);
        const std::int64_t counts[4] = {s.added, s.removed, s.changed, s.repeated};
        for (int k = 0; k < 4; ++k)
            Expect(!(kinds & (1u << k)) || handed[k] == counts[k], "a count differs from the changes handed out");
        run.summary = std::to_string(s.added) + ' ' + std::to_string(s.removed) + ' ' + std::to_string(s.changed) +
                      ' ' + std::to_string(s.repeated) + ' ' + std::to_string(s.unchanged);
        for (const std::string& note : s.notes)
            run.summary += '\n' + note;
    } catch (const std::exception& e) {
        run.error = e.what();
        Expect(!run.error.empty(), "an error without text");
    }
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t window = 1 + data[0] % 8;
    const unsigned kinds = data[1] & velmar::kAllChanges;
    const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t split = rest.find("\n--\n");
    const std::string_view oldBytes = rest.substr(0, split);
    const std::string_view newBytes = split == std::string_view::npos ? std::string_view() : rest.substr(split + 4);
    // Workbooks go to the workbook module, which has fuzzing of its own.
    if (oldBytes.starts_with("PK") || newBytes.starts_with("PK"))
        return 0;
    const std::string older = WorkDir() + kSourceName;
    const std::string newer = WorkDir() + kImportName;
    WriteFile(older, oldBytes);
    WriteFile(newer, newBytes);

    const Outcome whole = Run(older, newer, kinds, velmar::kDiffWindow);
    const Outcome passes = Run(older, newer, kinds, window);
    Expect(passes.error == whole.error, "the passes fail otherwise than one window");
    Expect(passes.changes == whole.changes, "the passes hand out other changes than one window");
    Expect(passes.summary == whole.summary, "the passes count otherwise than one window");
    return 0;
}
