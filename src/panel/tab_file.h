#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_writer.h"

namespace velmar {

// The text files of the panel generation between ProTool/Pro and the
// portal, as its own exports write them: UTF-16 little-endian with
// byte-order mark, fields separated by tabs, CR LF after every line
// including the last. Replaces the output file safely (TextWriter);
// destroyed before Close(), it leaves the old file as it was.
class TabFile {
public:
    // Refused before anything is created, as every export (CreateOutput).
    explicit TabFile(const std::string& output);
    ~TabFile();
    TabFile(const TabFile&) = delete;
    TabFile& operator=(const TabFile&) = delete;

    // The comment lines every such file begins with, behind `mark` ("//",
    // "#"): the writer ("Velmar 1.2.3"), "Automatically generated KIND
    // export file.", the local date and time, "@V1.0.0".
    void Stamp(std::string_view mark, std::string_view kind, std::time_t when);
    // A line as it stands (UTF-8): comments, headers, empty lines.
    void Line(std::string_view utf8);
    // A line of values: each one that is not empty in double quotes, a
    // quote inside doubled; an empty one is nothing between two tabs.
    void Values(const std::vector<std::string>& utf8);
    // A line of values as they stand, between tabs, as the tag file has
    // them; none may hold a tab or line break or begin with a quote.
    void BareValues(const std::vector<std::string>& utf8);
    void Close();

private:
    TextWriter out_;
    bool closed_ = false;
};

}  // namespace velmar
