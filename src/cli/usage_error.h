#pragma once

#include <string>

namespace CLI {
class App;
class Error;
}  // namespace CLI

namespace velmar {

// The German text for a parse error of the command line, without the
// program name in front and without the usage lines: what is missing, unknown
// or not allowed. `app` is the top-level app after the failed parse.
std::string GermanUsageError(const CLI::App& app, const CLI::Error& e);

}  // namespace velmar
