/*
 * Splits a source line into what a parser compares: words folded to ASCII upper case, and the
 * comment after its code. Bytes beyond ASCII pass through unchanged, so words differing in the
 * case of an umlaut stay different.
 */
#include "engine/portal_source_words.h"

#include "base/blanks.h"

namespace velmar::portal {

namespace {

char Upper(char c) noexcept
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

}  // namespace

bool SameWord(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    }
    return true;
}

bool IsWordChar(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           (static_cast<unsigned char>(c) & 0x80) != 0;
}

std::string LeadingWord(std::string_view s)
{
    std::string word;
    for (char c : s) {
        if (!IsWordChar(c))
            break;
        word.push_back(Upper(c));
    }
    return word;
}
std::size_t CommentStart(std::string_view s) noexcept
{
    // Remembers which quote is open, so the other kind inside it does not close it: in 'a"//' // x
    // the slashes inside are skipped. After an unclosed quote no comment is found.
    char quote = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            return i;
        }
    }
    return std::string_view::npos;
}
std::string CommentText(std::string_view afterSlashes)
{
    // One blank goes, not all, so that deeper indentation of the comment survives.
    if (!afterSlashes.empty() && afterSlashes.front() == ' ')
        afterSlashes.remove_prefix(1);
    while (!afterSlashes.empty() && IsBlank(afterSlashes.back()))
        afterSlashes.remove_suffix(1);
    return std::string(afterSlashes);
}

}  // namespace velmar::portal
