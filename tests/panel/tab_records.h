#pragma once

// The records of a panel text file, read by the table reader's own record
// reader (UTF-16 decoded, tabs and quotes split).

#include <cstdint>
#include <string>
#include <vector>

#include "export/text_table.h"

namespace velmar::testing {

inline std::vector<std::vector<std::string>> TabRecords(const std::string& path)
{
    std::vector<std::vector<std::string>> records;
    ReadDelimitedFile(path, '\t', [&](std::int64_t, std::vector<std::string>& fields) {
        records.push_back(fields);
        return true;
    });
    return records;
}

}  // namespace velmar::testing
