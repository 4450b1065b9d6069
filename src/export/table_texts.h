#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/user_setting.h"
#include "export/text_table.h"
#include "generator/field_texts.h"

namespace velmar {

// The texts of a block read from a table and checked, as a block is built
// from them.
struct TableTexts {
    // The table could not be read: one German line naming it; nothing else
    // is set.
    std::string error;
    UserSetting wanted = UserSetting::None;  // what would mend the error
    CheckedTexts checked;
    std::string block;               // the block the table names (UTF-8); empty when none
    std::vector<std::string> notes;  // what the reading skipped
};

// Reads `path` (any table ReadTextTable reads; an AWL source is refused)
// row by row into the checker: memory stays with the 9999 numbers' texts
// however long the table is. `eachRow`, when given, is called for every row
// read (to show progress; what it throws ends the reading and goes to the
// caller).
TableTexts ReadTableTexts(const std::string& path, const std::string& sheet, const TextChoice& choice,
                          std::optional<std::int32_t> length, const std::function<void()>& eachRow = {});

}  // namespace velmar
