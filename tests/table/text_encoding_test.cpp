/*
 * Checks how the encoding of a table is recognised and its text brought to UTF-8. The work takes
 * two passes over the same bytes: EncodingScan must see them to the end before it gives a result,
 * and a Decoder made for that result then converts them. Bytes that could mean different letters
 * in code pages 1252 and 850 are refused with a request to save the file anew, rather than
 * guessed. Refusals name the file and the line.
 */
#include "table/text_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "table/table_error.h"

namespace velmar {
namespace {

using namespace std::string_literals;

// The encoding a table's bytes are read in, or the refusal, and the text
// they give; the same whether the bytes come whole or in pieces as small
// as the file is read in.
struct Read {
    // Set once the scan has succeeded, so it is also present when the decoder refuses the text
    // afterwards.
    std::optional<Encoding> encoding;
    std::string text;   // UTF-8
    std::string error;  // what() of the refusal
};

Read Scanned(const std::string& bytes, std::size_t piece)
{
    Read read;
    try {
        EncodingScan scan;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            scan.Feed(std::string_view(bytes).substr(at, piece));
        // The result has to wait for the last byte: in "mixed" the first line is good UTF-8, and
        // the lone 0xD6 on the second overturns it.
        read.encoding = scan.Result("t.csv");
        Decoder decoder(*read.encoding, "t.csv");
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            read.text += decoder.Decode(std::string_view(bytes).substr(at, piece));
        // A character left incomplete at the end can be told only here, since another piece might
        // have brought the rest.
        decoder.Finish();
    } catch (const TableError& e) {
        EXPECT_EQ(e.Path(), "t.csv");
        read.error = e.what();
    }
    return read;
}

TEST(TextEncoding, TellsAndDecodesWhatTablesComeIn)
{
    const struct {
        const char* name;
        std::string bytes;
        // Empty where the scan refuses. The UTF-16 cases with a mark have one even when they fail,
        // because the mark settles the encoding and the fault is met while decoding.
        std::optional<Encoding> encoding;
        // The UTF-16 pair 3D D8 00 DE reads as the halves D83D and DE00: 0x10000 + 0x3D * 0x400 +
        // 0x200 = 0x1F600, in UTF-8 F0 9F 98 80.
        std::string text;
        // The neighbours of a byte decide. 0x94 is a closing quote in 1252 but ö in 850, so it is
        // refused between two letters, while 0x93 between a letter and a blank passes as a quote.
        // A final 0xC3 is read as Ã if no UTF-8 came before it, yet refused as mixed if a valid Ö
        // did.
        std::string error;
    } cases[] = {
        {"UTF-8", "1;\xC3\x96l\r\n", Encoding::Utf8, "1;Öl\r\n", ""},
        {"UTF-8, mark dropped", "\xEF\xBB\xBF" "1;\xC3\x96l", Encoding::Utf8, "1;Öl", ""},
        {"ASCII", "1;Motor", Encoding::Utf8, "1;Motor", ""},
        {"UTF-16 LE", "\xFF\xFE" "1\0;\0\xD6\0l\0"s, Encoding::Utf16Le, "1;Öl", ""},
        {"UTF-16 BE", "\xFE\xFF" "\0" "1\0;\0\xD6\0l"s, Encoding::Utf16Be, "1;Öl", ""},
        {"UTF-16 pair", "\xFF\xFE" "\x3D\xD8\x00\xDE"s, Encoding::Utf16Le, "\xF0\x9F\x98\x80", ""},
        {"UTF-16 lone low half", "\xFF\xFE" "a\0\x00\xDE"s, Encoding::Utf16Le, "",
         "t.csv: Zeile 1: kein gültiges UTF-16"},
        {"UTF-16 high half before a letter", "\xFF\xFE" "\n\0\x3D\xD8" "a\0"s, Encoding::Utf16Le, "",
         "t.csv: Zeile 2: kein gültiges UTF-16"},
        {"UTF-16 ends in a half", "\xFF\xFE" "a\0\x3D\xD8"s, Encoding::Utf16Le, "",
         "t.csv: Zeile 1: UTF-16 endet mitten in einem Zeichen"},
        {"UTF-16 odd length", "\xFF\xFE" "a\0\r\0\n\0b"s, Encoding::Utf16Le, "",
         "t.csv: Zeile 2: UTF-16 endet mitten in einem Zeichen"},
        {"UTF-16 without mark", "a\r\nb\rc\n" "1\0;\0"s, std::nullopt, "",
         "t.csv: Zeile 4: Nullbyte, die Datei ist wohl UTF-16 ohne Byte-Order-Mark; bitte als „CSV UTF-8“ "
         "oder als „Unicode-Text“ mit Byte-Order-Mark speichern"},
        {"code page 1252", "1;\xD6lstand, Stra\xDF" "e", Encoding::Cp1252, "1;Ölstand, Straße", ""},
        {"code page 1252, a last lead byte", "1;\xC3", Encoding::Cp1252, "1;Ã", ""},
        {"code page 1252 punctuation", "1;\x84Motor\x93 \x80 5", Encoding::Cp1252, "1;„Motor“ € 5", ""},
        {"850: byte 1252 lacks", "1;K\x81hler", std::nullopt, "",
         "t.csv: Zeile 1: Byte 0x81 gibt es in Codepage 1252 nicht; die Kodierung ist nicht zu erkennen "
         "(Codepage 850, „CSV (MS-DOS)“?). Bitte als „CSV UTF-8“ speichern"},
        {"850: umlaut between letters", "1;ok\r\n2;Gr\x94sse", std::nullopt, "",
         "t.csv: Zeile 2: Byte 0x94 zwischen zwei Buchstaben: Codepage 1252 oder 850 („CSV (MS-DOS)“) ist nicht "
         "zu unterscheiden. Bitte als „CSV UTF-8“ speichern"},
        {"850: capital at a word start", "1;\x8Enderung", std::nullopt, "",
         "t.csv: Zeile 1: Byte 0x8E am Wortanfang vor einem Buchstaben: Codepage 1252 oder 850 („CSV (MS-DOS)“) "
         "ist nicht zu unterscheiden. Bitte als „CSV UTF-8“ speichern"},
        {"850: sharp s behind a letter", "1;Stra\xE1" "e", std::nullopt, "",
         "t.csv: Zeile 1: Byte 0xE1 hinter einem Buchstaben: Codepage 1252 oder 850 („CSV (MS-DOS)“) ist nicht "
         "zu unterscheiden. Bitte als „CSV UTF-8“ speichern"},
        {"mixed", "1;\xC3\x96l\n2;\xD6l", std::nullopt, "",
         "t.csv: Zeile 2: Byte 0xD6 ist kein UTF-8, die Datei mischt UTF-8 mit einer anderen Kodierung; bitte "
         "ganz als UTF-8 speichern"},
        {"mark, then code page 1252", "\xEF\xBB\xBF" "1;\xD6l", std::nullopt, "",
         "t.csv: Zeile 1: Byte 0xD6 ist kein UTF-8, die Datei mischt UTF-8 mit einer anderen Kodierung; bitte "
         "ganz als UTF-8 speichern"},
        {"UTF-8 cut at the end", "1;\xC3\x96l\r\n2;\xC3", std::nullopt, "",
         "t.csv: Zeile 2: Byte 0xC3 ist kein UTF-8, die Datei mischt UTF-8 mit einer anderen Kodierung; bitte "
         "ganz als UTF-8 speichern"},
    };
    for (const auto& c : cases) {
        // The first size takes the bytes whole. 4 cuts the UTF-16 pair between its halves, and 5,
        // being odd, cuts within a two-byte unit.
        for (const std::size_t piece : {c.bytes.size() + 1, std::size_t{4}, std::size_t{5}}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            const Read read = Scanned(c.bytes, piece);
            EXPECT_EQ(read.error, c.error);
            if (c.encoding) {
                EXPECT_EQ(read.encoding, c.encoding);
            }
            // After a refusal the text may hold what was decoded from earlier pieces, so it is
            // compared for successful cases alone.
            if (c.error.empty()) {
                EXPECT_EQ(read.text, c.text);
            }
        }
    }
}

TEST(TextEncoding, BytesOfAKnownEncodingAsUtf8)
{
    // With the encoding given there is nothing to recognise: the lone 0xD6 is taken as 1252, and
    // UTF-8 comes back unchanged.
    EXPECT_EQ(ToUtf8("\xD6l", Encoding::Cp1252), "Öl");
    EXPECT_EQ(ToUtf8("\xC3\x96l", Encoding::Utf8), "\xC3\x96l");
}

}  // namespace
}  // namespace velmar
