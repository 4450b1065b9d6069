#include "export/text_protection.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "base/utf8.h"

namespace velmar {

namespace {

// Words that German or English spreadsheet settings read as part of a date,
// time, number or truth value: months and weekdays, whole and short,
// AM/PM, the exponent, currency codes, the truth values.
constexpr std::string_view kValueWords[] = {
    "januar", "jänner", "februar", "märz", "mrz", "mär", "april", "mai", "juni", "juli", "august",
    "september", "oktober", "november", "dezember", "okt", "dez",
    "january", "february", "march", "may", "june", "july", "october", "december",
    "jan", "feb", "mar", "apr", "jun", "jul", "aug", "sep", "sept", "oct", "nov", "dec",
    "montag", "dienstag", "mittwoch", "donnerstag", "freitag", "samstag", "sonnabend", "sonntag",
    "mo", "di", "mi", "do", "fr", "sa", "so",
    "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday",
    "mon", "tue", "tues", "wed", "thu", "thur", "thurs", "fri", "sat", "sun",
    "am", "pm", "a", "p", "e", "eur", "usd", "gbp", "chf", "dm", "sfr",
    "true", "false", "wahr", "falsch",
};

// The same in byte order, for a binary search: every text's first word is
// looked up.
const auto kSortedValueWords = [] {
    std::array<std::string_view, std::size(kValueWords)> sorted;
    std::copy(std::begin(kValueWords), std::end(kValueWords), sorted.begin());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}();

constexpr std::size_t kLongestValueWord = [] {
    std::size_t longest = 0;
    for (const std::string_view word : kValueWords)
        longest = std::max(longest, word.size());
    return longest;
}();

bool IsTruthWord(std::string_view word) noexcept
{
    return word == "true" || word == "false" || word == "wahr" || word == "falsch";
}

// Characters that may stand between the digits and words of a value:
// signs, separators, brackets, percent, currency, blanks.
bool IsValuePunctuation(char32_t c) noexcept
{
    constexpr std::u32string_view kPunctuation =
        U" +-.,:/%()'\u00A0\u202F\u2212\u2013\u20AC$\u00A3\u00A5\u00A2";
    return kPunctuation.find(c) != std::u32string_view::npos;
}

bool IsLetter(char32_t c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

char32_t Lower(char32_t c) noexcept
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    return c;
}

// Code page 1252 bytes 0x80...0x9F that stand for other code points.
char32_t FromCp1252(unsigned char b) noexcept
{
    switch (b) {
    case 0x80: return 0x20AC;
    case 0x96: return 0x2013;
    case 0x97: return 0x2014;
    default: return b;
    }
}

// What a spreadsheet may read as a number, currency, date, time,
// percentage or truth value: digits, the words above and the punctuation
// above, nothing else. A byte sequence that is no UTF-8 counts as code
// page 1252, so the rule holds for both.
bool LooksLikeValue(std::string_view text) noexcept
{
    bool digit = false;
    bool otherThanWord = false;
    // The word so far, lower case in UTF-8, and room for one letter more
    // than the longest value word.
    char word[kLongestValueWord + 2];
    std::size_t length = 0;
    std::size_t words = 0;
    auto endWord = [&]() {
        if (length == 0)
            return true;
        const std::string_view w(word, length);
        const bool known = std::binary_search(kSortedValueWords.begin(), kSortedValueWords.end(), w);
        ++words;
        otherThanWord = otherThanWord || !IsTruthWord(w);
        length = 0;
        return known;
    };
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char ch = DecodeUtf8(text, pos);
        const char32_t c = ch.valid ? ch.codePoint : FromCp1252(static_cast<unsigned char>(text[pos]));
        pos += ch.valid ? ch.length : 1;
        if (IsLetter(c)) {
            if (length >= kLongestValueWord)
                return false;  // longer than any of the words
            const char32_t l = Lower(c);
            if (l < 0x80) {
                word[length++] = static_cast<char>(l);
            } else {  // up to U+024F: two bytes
                word[length++] = static_cast<char>(0xC0 | (l >> 6));
                word[length++] = static_cast<char>(0x80 | (l & 0x3F));
            }
            continue;
        }
        if (!endWord())
            return false;
        if (c >= '0' && c <= '9')
            digit = true;
        else if (!IsValuePunctuation(c))
            return false;
        else if (c != ' ' && c != 0xA0)
            otherThanWord = true;
    }
    if (!endWord())
        return false;
    return digit || (words == 1 && !otherThanWord);
}

}  // namespace

bool NeedsTextMark(std::string_view text) noexcept
{
    if (text.empty())
        return false;
    if (std::string_view("=+-@\t\r\n'").find(text.front()) != std::string_view::npos)
        return true;
    return LooksLikeValue(text);
}

bool HasTextMark(std::string_view field) noexcept
{
    return field.starts_with(kTextMark) && NeedsTextMark(field.substr(1));
}

}  // namespace velmar
