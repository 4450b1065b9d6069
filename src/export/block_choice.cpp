/*
 * Settles which block a table's rows belong to. Take is called row by row, collecting the names
 * and matching them against the choice; Block then gives the result or throws, so it belongs after
 * the last row.
 */
#include "export/block_choice.h"

#include "base/blanks.h"
#include "base/numbers.h"
#include "engine/db_layout.h"
#include "table/table_error.h"

namespace velmar {

std::string_view UnquotedBlockName(std::string_view name)
{
    name = TrimBlanks(name);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name;
}

bool LooksLikeBlockName(std::string_view name)
{
    name = TrimBlanks(name);
    return (name.size() >= 2 && name.front() == '"' && name.back() == '"') || DbNumberOf(name).has_value();
}

bool BlockChoice::Take(const std::string& name)
{
    // A row without a block name fits when nothing was chosen, and is not listed among the names.
    if (name.empty())
        return choice_.block.empty();
    // The set drops repeats, while names_ keeps the order of first appearance.
    if (seen_.insert(name).second)
        names_.push_back(name);
    if (choice_.block.empty())
        return true;
    // Quotes and outer blanks do not count, so a choice of Motor matches "Motor" in quotes. The
    // table's own spelling is kept for Block.
    if (UnquotedBlockName(name) != UnquotedBlockName(choice_.block))
        return false;
    chosen_ = name;
    return true;
}

std::string BlockChoice::Block(bool tags) const
{
    const std::string what = tags ? "Triggervariable" : "Baustein";
    // An empty chosen_ means that no row matched the choice.
    if (!choice_.block.empty() && chosen_.empty())
        throw TableError(path_, "kein" + std::string(tags ? "e " : " ") + what + " „" + choice_.block +
                                    "“ in der Tabelle" + (names_.empty() ? std::string() : ", nur " + Listed(tags)));
    if (choice_.block.empty() && names_.size() > 1 && !choice_.everyBlock)
        throw TableError(path_,
                         IntToStr(static_cast<std::int64_t>(names_.size())) + " " +
                             (tags ? "Triggervariablen" : "Bausteine") + " in der Tabelle: " + Listed(tags) +
                             "; einen davon wählen",
                         UserSetting::Tag);
    if (!choice_.block.empty())
        return chosen_;
    // With everyBlock set and several names, this is the first one; with no names it is empty.
    return names_.empty() ? std::string() : names_.front();
}

// Trigger tags as the table writes them, without the quotes of the block's
// symbolic name.
std::string BlockChoice::Listed(bool tags) const
{
    constexpr std::size_t kShown = 10;
    std::string out;
    for (std::size_t i = 0; i < names_.size() && i < kShown; ++i)
        out += (i == 0 ? "„" : ", „") + (tags ? std::string(UnquotedBlockName(names_[i])) : names_[i]) + "“";
    // Twelve names give ten and " und 2 weitere".
    if (names_.size() > kShown)
        out += " und " + IntToStr(static_cast<std::int64_t>(names_.size() - kShown)) + " weitere";
    return out;
}

}  // namespace velmar
