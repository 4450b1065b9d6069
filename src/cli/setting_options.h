#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace velmar {

// The options that several commands take, each checked by one rule for
// all of them while the command line is parsed; `help` is the command's
// own description.

// --language CODE: a culture code such as en-US (LanguageFault).
CLI::Option* AddLanguageOption(CLI::App& command, std::string& language, const std::string& help);
// --db NUMMER: a DB number (kLowestDbNumber ... kHighestDbNumber).
CLI::Option* AddDbOption(CLI::App& command, std::int32_t& db, const std::string& help);
// --first-id ZAHL: an alarm ID (kLowestAlarmId ... kHighestAlarmId).
CLI::Option* AddFirstIdOption(CLI::App& command, std::int64_t& firstId, const std::string& help);

// Why `given` (UTF-8 from a POSIX shell, an ANSI parameter on Windows) is
// no language: blank or no name at all (NameFault), else no culture code
// (CodeFault). Nothing when it is one.
std::optional<std::string> LanguageFault(const std::string& given);

}  // namespace velmar
