#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "export/text_choice.h"

namespace velmar {

// A block's name without the quotes of a symbolic name ("\"Name\"" gives
// "Name"), blanks at either end taken off.
std::string_view UnquotedBlockName(std::string_view name);

// A block's name as the message list writes it in its fourth column: a
// symbolic name in quotes, or a DB as DbNumberOf takes it ("DB 13",
// "DB13"). Anything else there is a remark.
bool LooksLikeBlockName(std::string_view name);

// The blocks of a table's rows: one, or the one chosen.
class BlockChoice {
public:
    BlockChoice(const std::string& path, const TextChoice& choice) : path_(path), choice_(choice) {}

    // Notes the row's block; false when the row belongs to another than the
    // one chosen.
    bool Take(const std::string& name);

    // The block (`tags`: the table names trigger tags); throws TableError
    // for several without a choice, or for a choice the table does not hold.
    std::string Block(bool tags) const;

    const TextChoice& Choice() const noexcept { return choice_; }

private:
    std::string Listed(bool tags) const;

    const std::string& path_;
    const TextChoice& choice_;
    std::set<std::string> seen_;
    std::vector<std::string> names_;  // in the order of the rows
    std::string chosen_;
};

}  // namespace velmar
