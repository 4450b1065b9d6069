// The command-line splitter: what a split must keep and drop, and that the
// parameters, quoted again, split back into themselves.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_line.h"

namespace {

void Expect(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "command_line_fuzzer: %s\n", what);
        std::abort();
    }
}

bool EndsParameter(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// The bytes that no split may drop or add: neither blanks nor quotes.
std::string Solid(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (!EndsParameter(c) && c != '"')
            out.push_back(c);
    return out;
}

// Plain whitespace splitting, right for a line without quotes.
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (!EndsParameter(c)) {
            word.push_back(c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

std::string Join(const std::vector<std::string>& params, bool quoteAll)
{
    std::string line;
    for (const std::string& p : params) {
        bool quote = quoteAll || p.empty();
        for (char c : p)
            quote = quote || EndsParameter(c);
        line += quote ? "\t\"" + p + "\"  " : " " + p;
    }
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> params = velmar::SplitCommandLine(line);

    // A NUL ends the line.
    const std::string_view used = line.substr(0, line.find('\0'));
    if (used.size() < line.size())
        Expect(velmar::SplitCommandLine(used) == params, "bytes behind a NUL were used");

    std::string joined;
    std::vector<std::string> nonEmpty;
    for (const std::string& p : params) {
        Expect(p.find('"') == std::string::npos, "a quote kept in a parameter");
        Expect(p.find('\0') == std::string::npos, "a NUL in a parameter");
        joined += p;
        if (!p.empty())
            nonEmpty.push_back(p);
    }
    // Quotes and blanks outside quotes go; every other byte stays, in order.
    Expect(Solid(joined) == Solid(used), "bytes lost, added or moved");
    if (used.find('"') == std::string_view::npos)
        Expect(params == Words(used), "a line without quotes split other than at blanks");

    // Quoted again, the parameters split back into themselves; an empty one
    // ("" where a parameter would begin) is skipped.
    Expect(velmar::SplitCommandLine(Join(params, true)) == nonEmpty, "round trip, all quoted");
    Expect(velmar::SplitCommandLine(Join(params, false)) == nonEmpty, "round trip, quoted where needed");
    return 0;
}
