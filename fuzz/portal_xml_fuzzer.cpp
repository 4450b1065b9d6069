// The portal's XML block exports into their reader (built into the target,
// not loaded as the module). The first byte chooses the bounds: even, the
// reader's own; odd, small ones, so that mutations reach every refusal. What
// is read must keep within the bounds: members with a name, a type and a
// line of the file, no empty comment, no more members than allowed; any
// other outcome than a block or an ExportError naming the file, line and
// column aborts.

#include <algorithm>
#include <cstdint>
#include <string>

#include "export/message_table.h"
#include "export/portal_xml.h"
#include "fuzz_files.h"

extern "C" void VelmarReadPortalXml(const char* path, const velmar::PortalXmlLimits* limits,
                                    velmar::PortalBlock* block);

namespace {

using namespace velmar_fuzz;

struct Seen {
    std::size_t entries = 0;
    std::int64_t lines = 0;
    const velmar::PortalXmlLimits* limits = nullptr;
};

void CheckTexts(const std::map<std::string, std::string>& texts, const Seen& seen)
{
    for (const auto& [lang, text] : texts) {
        Expect(!text.empty(), "an empty comment kept");
        Expect(text.size() <= seen.limits->commentBytes, "a comment longer than the bound");
        Expect(lang.size() <= seen.limits->nameBytes, "a culture code longer than the bound");
    }
}

void CheckMembers(const std::vector<velmar::PortalMember>& members, Seen& seen, int depth)
{
    Expect(depth <= seen.limits->depth, "members nested deeper than the bound");
    for (const velmar::PortalMember& m : members) {
        ++seen.entries;
        Expect(!m.name.empty() && !m.type.empty(), "a member without name or type");
        Expect(m.name.size() <= seen.limits->nameBytes && m.type.size() <= seen.limits->nameBytes,
               "a name or type longer than the bound");
        Expect(m.line >= 1 && m.line <= seen.lines, "a member's line outside the file");
        CheckTexts(m.comments, seen);
        for (const auto& [path, texts] : m.elementComments) {
            ++seen.entries;
            Expect(!texts.empty(), "an element comment without text");
            Expect(path.size() <= seen.limits->nameBytes, "an element path longer than the bound");
            CheckTexts(texts, seen);
        }
        CheckMembers(m.members, seen, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = WorkDir() + kSourceName;  // removed at exit; the name does not matter
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    velmar::PortalXmlLimits small;
    small.fileBytes = 32768;
    small.depth = 12;
    small.members = 40;
    small.nameBytes = 64;
    small.commentBytes = 256;
    small.heldBytes = 8192;
    small.pendingBytes = 2048;
    const velmar::PortalXmlLimits ours;
    const velmar::PortalXmlLimits& limits = !input.empty() && (input[0] & 1) ? small : ours;
    const std::string_view file = input.empty() ? input : input.substr(1);
    WriteFile(path, file);
    velmar::PortalBlock block;
    try {
        VelmarReadPortalXml(path.c_str(), &limits, &block);
    } catch (const velmar::ExportError& e) {
        const std::string what = e.what();
        Expect(what.starts_with(path + ": "), "refusal without the file's name");
        Expect(what.find(": Zeile ", path.size()) == path.size() || what.find("Datei größer als") != std::string::npos,
               "refusal without line and column");
        return 0;
    }
    Expect(!block.name.empty() && block.name.size() <= limits.nameBytes, "a block without name or too long a name");
    Expect(block.line >= 1, "a block without its line");
    Seen seen;
    seen.limits = &limits;
    seen.lines = 1 + static_cast<std::int64_t>(std::count(file.begin(), file.end(), '\n') +
                                               std::count(file.begin(), file.end(), '\r'));
    CheckMembers(block.members, seen, 0);
    Expect(seen.entries <= limits.members, "more members than the bound");
    return 0;
}
