#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmar {

// Why a name the user gives for a trigger tag, an alarm class, a connection
// or the block to read (UTF-8) cannot stand in the files it goes into:
// blank, no UTF-8, a line break, tab or other control character (C0, DEL,
// C1), all of which split or end a line of a panel file or of a block, or a
// double quote other than the pair around a whole symbolic name ("P3"),
// which would end the name on the DATA_BLOCK line. Nothing when it can.
std::optional<std::string> NameFault(std::string_view utf8);

// Why `code` is no culture code ("en-US": letters, a hyphen, letters or
// digits; at most 20 characters); nothing when it is one.
std::optional<std::string> CodeFault(std::string_view code);

// A double quote other than the pair around the whole name.
bool HasInnerQuote(std::string_view name) noexcept;

}  // namespace velmar
