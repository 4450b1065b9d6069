#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The words of a portal text source: keywords, names and comments.
namespace velmar::portal {

// Equal but for the case of ASCII letters.
bool SameWord(std::string_view a, std::string_view b) noexcept;

// A letter, digit or '_' of a name, or a byte of a character beyond ASCII.
bool IsWordChar(char c) noexcept;

// The keyword the line begins with, in upper case (letters and '_').
std::string LeadingWord(std::string_view s);

// The first "//" outside quotes; npos without one.
std::size_t CommentStart(std::string_view s) noexcept;

// The comment behind "//" without the one blank the export puts there.
std::string CommentText(std::string_view afterSlashes);

}  // namespace velmar::portal
