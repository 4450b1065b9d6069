// Arbitrary bytes as a text source of the portal: read with small bounds
// and the default ones, walked to messages, listed and checked. Whatever the
// input, a refusal is a PortalSourceError naming the file, and what is read
// stays within the bounds.

#include <cstdint>
#include <string>
#include <string_view>

#include "check/source_check.h"
#include "engine/portal_file.h"
#include "fuzz_files.h"

using namespace velmar_fuzz;

namespace {

// Counts the members of all levels and raises `deepest` to the greatest depth passed in. The call
// for a member's own list happens even when that list is empty, so a flat list started at depth 0
// leaves `deepest` at 1, and one nested level leaves it at 2.
std::size_t Count(const std::vector<velmar::PortalMember>& members, int depth, int& deepest)
{
    deepest = std::max(deepest, depth);
    std::size_t n = members.size();
    for (const velmar::PortalMember& m : members)
        n += Count(m.members, depth + 1, deepest);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string source = WorkDir() + kSourceName;
    WriteFile(source, std::string_view(reinterpret_cast<const char*>(data), size));

    // Bounds this low let a short input reach them: a 41st member is enough. Fields not set here
    // keep their defaults.
    velmar::PortalLimits small;
    small.lineBytes = 256;
    small.depth = 3;
    small.members = 40;
    small.textBytes = 2048;
    try {
        const velmar::PortalBlock block = velmar::ReadPortalSource(source, small);
        int deepest = 0;
        // Must run before the depth check, because this call to Count is what fills `deepest`.
        Expect(Count(block.members, 0, deepest) <= small.members, "more members than the bound");
        Expect(deepest <= small.depth, "deeper than the bound");
        velmar::PortalWalkLimits walk;
        walk.messages = 100;
        walk.elements = 1000;
        walk.textBytes = 4096;
        const velmar::PortalMessages messages = velmar::WalkPortalBlock(block, {block}, "de-DE", walk);
        Expect(messages.messages.size() <= walk.messages, "more messages than the bound");
        for (const velmar::PortalMessage& m : messages.messages) {
            Expect(!m.name.empty(), "message without name");
            Expect(m.number >= 0, "negative number");
            Expect(m.commented || m.text == m.name, "uncommented message without its path");
            // An address is required just when the block is not optimized and no layout fault is
            // reported; either of these excuses a missing one.
            Expect(messages.optimized || !messages.layoutFault.empty() || m.address.has_value(),
                   "standard block's Bool without address");
        }
    } catch (const velmar::PortalSourceError& e) {
        const std::string what = e.what();
        Expect(what.find("Zeile") != std::string::npos, "refusal without a line");
    }

    // The whole way as the programs go, with the default bounds.
    std::int64_t listed = 0;
    // Stays false after a refusal, so that a partial `listed` is not compared with the counts of
    // the check below.
    bool read = false;
    try {
        velmar::ReadPortalList(source, {}, [&](const velmar::ListedMessage& m) {
            ++listed;
            Expect(m.utf8 && !m.name.empty(), "listed message without name");
        });
        read = true;
    } catch (const velmar::PortalSourceError& e) {
        Expect(std::string(e.what()).starts_with(source + ": "), "refusal without the file");
    }
    // CheckSource runs outside any try block: an exception from it leaves the target uncaught and
    // ends the run, as the same file has just been read without refusal.
    if (read && velmar::KindOfPortalFile(source) == velmar::PortalFileKind::Source) {
        const velmar::SourceCheckCounts counts = velmar::CheckSource(source, [](const velmar::CheckFinding& f) {
            Expect(f.line >= 0 && !f.code.empty() && !f.text.empty(), "finding without line, code or text");
        });
        Expect(counts.messages == listed, "check and list count different messages");
    }
    return 0;
}
