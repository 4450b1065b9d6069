#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmar {

// One row of a table of message texts, as read: number and text in UTF-8.
struct TextRow {
    TextRow() = default;
    TextRow(std::int64_t rowOf, std::string numberOf, std::string textOf)
        : row(rowOf), number(std::move(numberOf)), text(std::move(textOf))
    {
    }

    std::int64_t row = 0;  // 1-based row (line) of the table, for messages
    std::string number;
    std::string text;
    // From a message list with languages: the further languages' texts by
    // culture code ("en-US"), the alarm class, the languages whose
    // translation awaits review ("Zu prüfen"), and the row's block name.
    std::vector<std::pair<std::string, std::string>> translations;  // in column order
    std::string alarmClass;
    std::vector<std::string> review;
    std::string block;
    // A portal block's member path ("Name"); empty in a list without it.
    std::string name;
};

}  // namespace velmar
