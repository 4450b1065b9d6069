/*
 * Checks a portal block after it has been read as a whole: findings for shared numbers and for a
 * block without messages join those of the walk, are sorted by line and then go to the sink one at
 * a time.
 */
#include "check/portal_block_check.h"

#include <algorithm>
#include <map>

#include "base/numbers.h"
#include "engine/portal_file.h"
#include "engine/portal_messages.h"

namespace velmar {

SourceCheckCounts CheckPortalBlock(const std::string& path, const FindingSink& sink, const PortalReading& portal)
{
    SourceCheckCounts counts;
    counts.exists = true;
    const PortalMessages messages = ReadPortalMessages(path, portal);
    std::vector<PortalFinding> findings = messages.findings;
    std::map<std::int32_t, const PortalMessage*> numbers;
    for (const PortalMessage& m : messages.messages) {
        // try_emplace leaves an existing entry alone, so a third use of a number also names the
        // first. The map points into messages.messages, which must stay unchanged meanwhile.
        const auto [it, fresh] = numbers.try_emplace(m.number, &m);
        if (!fresh)
            findings.push_back({m.line, "duplicate-number",
                                m.name + ": Nummer " + FormatNumber4(m.number) + " hat schon " + it->second->name +
                                    " (Zeile " + IntToStr(it->second->line) + "); beide Alarme hätten dieselbe ID"});
    }
    if (messages.messages.empty() && !FirstMissingType(messages))
        findings.push_back({messages.findings.empty() ? 1 : messages.findings.front().line, "no-message",
                            "der Baustein hat keine Variable vom Typ Bool, keine Meldung"});
    // The findings added here stand behind the walk's; the stable sort keeps that order among
    // findings on the same line.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const PortalFinding& a, const PortalFinding& b) { return a.line < b.line; });
    CheckFinding finding;
    // One object serves all calls, so a sink that wants to keep a finding has to copy it.
    for (const PortalFinding& f : findings) {
        finding.line = f.line;
        finding.code = f.code;
        finding.text = f.text;
        ++counts.findings;
        sink(finding);
    }
    counts.messages = static_cast<std::int64_t>(messages.messages.size());
    return counts;
}

}  // namespace velmar
