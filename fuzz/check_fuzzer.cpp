// Arbitrary bytes as an AWL source, checked with CheckSource and converted
// through a real Conversion: the checker must count the messages the
// conversion writes and report exactly the number lines that repeat in the
// import file, whatever the input. Bytes that read as a block source of the
// portal, which the conversion does not take, are checked alone: findings
// well formed, a refusal naming the file.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "check/source_check.h"
#include "engine/conversion.h"
#include "engine/portal_file.h"
#include "fuzz_files.h"

using namespace velmar_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string source = WorkDir() + kSourceName;
    const std::string import = WorkDir() + kImportName;
    WriteFile(source, std::string_view(reinterpret_cast<const char*>(data), size));

    std::int64_t duplicates = 0;
    std::int64_t findings = 0;
    const auto finding = [&](const velmar::CheckFinding& f) {
        ++findings;
        duplicates += f.code == "duplicate-number";
        Expect(f.line >= 1, "finding before line 1");
        Expect(!f.code.empty() && !f.text.empty(), "finding without code or text");
        Expect(f.text.find('\n') == std::string::npos, "finding text over two lines");
    };
    if (velmar::KindOfPortalFile(source) != velmar::PortalFileKind::None) {
        try {
            const velmar::SourceCheckCounts counts = velmar::CheckSource(source, finding);
            Expect(counts.findings == findings, "findings miscounted");
        } catch (const velmar::PortalSourceError& e) {
            Expect(std::string_view(e.what()).starts_with(source), "portal refusal without the file");
        }
        return 0;
    }
    const velmar::SourceCheckCounts counts = velmar::CheckSource(source, finding);
    Expect(counts.exists, "source not found");
    Expect(counts.findings == findings, "findings miscounted");

    velmar::Conversion conversion;
    Expect(conversion.OpenConversion(source, import) == 0, "conversion did not open");
    std::int32_t written = 0;
    while (conversion.Converting())
        written = conversion.ConvertStep();
    Expect(counts.messages == written, "checker and conversion count different messages");

    // Records alternate: ":N: field" and ":T: "text"", each ending in CR LF
    // (no record holds a CR of its own).
    const std::string records = ReadFile(import);
    std::set<std::string> seen;
    std::int64_t repeated = 0;
    bool numberLine = true;
    for (std::size_t pos = 0; pos < records.size();) {
        const std::size_t end = records.find("\r\n", pos);
        Expect(end != std::string::npos, "record without CR LF");
        if (numberLine) {
            Expect(records.compare(pos, 4, ":N: ") == 0, "number record expected");
            repeated += !seen.insert(records.substr(pos + 4, end - pos - 4)).second;
        }
        numberLine = !numberLine;
        pos = end + 2;
    }
    Expect(duplicates == repeated, "duplicate findings differ from repeated numbers");
    return 0;
}
