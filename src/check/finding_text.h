#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How a finding's text shows numbers and the source's bytes.
namespace velmar::finding_text {

// Plain decimal, appended without a temporary string.
void AppendInt(std::string& out, std::int64_t n);

// Quoted for a finding's text: the source's bytes are code page 1252;
// control bytes other than tab are shown as <0A>, so that a finding stays
// one line.
void AppendQuoted(std::string& out, std::string_view bytes);

// The bytes in hex, separated by blanks: "C3 A4".
std::string Hex(std::string_view bytes);

}  // namespace velmar::finding_text
