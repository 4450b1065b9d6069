#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace velmar::testing {

// A fault-message DB as exported: six header lines ("  STRUCT" is line 6),
// so the first declaration line is line 7; CR LF throughout.
inline std::string Block(std::initializer_list<std::string_view> declarations)
{
    std::string s = "DATA_BLOCK DB13\r\nTITLE = \r\nVERSION : 0.1\r\n\r\n\r\n  STRUCT\r\n";
    for (std::string_view line : declarations) {
        s.append(line).append("\r\n");
    }
    s += "  END_STRUCT ;\r\nBEGIN\r\n   Stoer_0009 := FALSE;\r\nEND_DATA_BLOCK\r\n";
    return s;
}

}  // namespace velmar::testing
