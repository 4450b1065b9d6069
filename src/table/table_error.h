#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "base/user_setting.h"

namespace velmar {

// A file that cannot be read as a table: it names the file and, where
// known, the line and the column. German, UTF-8:
// "t.csv: Zeile 3: Spalte „Text [en-US]“: …". Where the user can mend it by
// a setting, `Wanted()` says which; the edge that shows the error adds its
// own word for where to give it.
class TableError : public std::runtime_error {
public:
    TableError(std::string path, std::string reason, UserSetting setting = UserSetting::None);
    TableError(std::string path, std::int64_t line, std::string reason,
               UserSetting setting = UserSetting::None);
    // `column` as the refusal names it: "„Text“", "B", "3".
    TableError(std::string path, std::int64_t line, std::string column, std::string reason,
               UserSetting setting = UserSetting::None);

    const std::string& Path() const noexcept { return path_; }
    std::int64_t Line() const noexcept { return line_; }  // 0: not known
    const std::string& Column() const noexcept { return column_; }  // empty: not known
    const std::string& Reason() const noexcept { return reason_; }
    UserSetting Wanted() const noexcept { return setting_; }

private:
    std::string path_;
    std::int64_t line_ = 0;
    std::string column_;
    std::string reason_;
    UserSetting setting_ = UserSetting::None;
};

}  // namespace velmar
