/*
 * Determines a text file's encoding in one pass and converts its bytes to UTF-8 in another. The
 * scan sorts bytes into ASCII and others, notes the first line of each kind of doubt, and weighs
 * these notes at the end in a fixed order. The decoder takes the encoding as given and relies on
 * it being the scan's result. Both carry over what a piece's end cuts apart and count lines for
 * their errors, so pieces must come in file order, with Result or Finish last.
 */
#include "table/text_encoding.h"

#include "base/cp1252.h"
#include "base/utf8.h"
#include "table/file_pieces.h"
#include "table/table_error.h"

namespace velmar {

namespace {

std::string Hex(unsigned char b)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + kHex[b >> 4] + kHex[b & 0xF];
}

bool IsAsciiLetter(unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string ToUtf8(std::string_view bytes, Encoding encoding)
{
    return encoding == Encoding::Cp1252 ? Cp1252ToUtf8(bytes) : std::string(bytes);
}

void EncodingScan::Feed(std::string_view piece)
{
    if (first_) {
        first_ = false;
        if (piece.starts_with("\xFF\xFE") || piece.starts_with("\xFE\xFF")) {
            utf16_ = piece[0] == '\xFF' ? Encoding::Utf16Le : Encoding::Utf16Be;
            return;
        }
        marked_ = piece.starts_with(kByteOrderMark);
    }
    // Once a mark has settled UTF-16, no later piece is examined; its bytes would only raise false
    // doubts.
    if (utf16_)
        return;
    std::string text = carry_;
    text.append(piece);
    carry_.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            Ascii(b);
            ++pos;
            continue;
        }
        const Utf8Char ch = DecodeUtf8(text, pos);
        // An invalid stretch that touches the end of the text may be a character cut by the
        // piece's end. With four or more bytes left it cannot be, as no UTF-8 character is longer.
        // The held bytes have not been counted yet, so none is judged twice.
        if (!ch.valid && pos + 4 > text.size() && pos + ch.length == text.size()) {
            carry_ = text.substr(pos);  // perhaps completed by the next piece
            return;
        }
        if (ch.valid)
            sawUtf8_ = true;
        else if (!otherLine_)
            otherLine_ = line_, otherByte_ = b;
        // Bytes of valid UTF-8 run through the code page checks too. That does no harm: Result
        // looks at those notes only when no valid UTF-8 character was seen.
        for (std::size_t i = pos; i < pos + ch.length; ++i)
            NonAscii(static_cast<unsigned char>(text[i]));
        pos += ch.length;
    }
}

Encoding EncodingScan::Result(const std::string& path)
{
    if (utf16_)
        return *utf16_;
    // Nothing can complete these bytes any more, so they count as no UTF-8. A code page 1252 file
    // may well end so, say with 0xE4 ("ä").
    for (char c : carry_) {  // the file ends inside a sequence
        if (!otherLine_)
            otherLine_ = line_, otherByte_ = static_cast<unsigned char>(c);
        NonAscii(static_cast<unsigned char>(c));
    }
    carry_.clear();
    Ascii(' ');
    // This test comes first because NUL is valid UTF-8: ASCII text in UTF-16 without a mark would
    // otherwise pass as UTF-8.
    if (nulLine_) {
        throw TableError(path, nulLine_,
                         "Nullbyte, die Datei ist wohl UTF-16 ohne Byte-Order-Mark; "
                         "bitte als „CSV UTF-8“ oder als „Unicode-Text“ mit Byte-Order-Mark speichern");
    }
    // Pure ASCII ends here as well; it reads the same in code page 1252.
    if (!otherLine_)
        return Encoding::Utf8;
    if (marked_ || sawUtf8_) {
        throw TableError(path, otherLine_,
                         "Byte " + Hex(otherByte_) +
                             " ist kein UTF-8, die Datei mischt UTF-8 mit einer anderen Kodierung; "
                             "bitte ganz als UTF-8 speichern");
    }
    if (undefinedLine_) {
        throw TableError(path, undefinedLine_,
                         "Byte " + Hex(undefinedByte_) +
                             " gibt es in Codepage 1252 nicht; die Kodierung ist nicht zu erkennen "
                             "(Codepage 850, „CSV (MS-DOS)“?). Bitte als „CSV UTF-8“ speichern");
    }
    if (betweenLine_) {
        throw TableError(path, betweenLine_,
                         "Byte " + Hex(betweenByte_) + " " + betweenWhere_ +
                             ": Codepage 1252 oder 850 („CSV (MS-DOS)“) "
                             "ist nicht zu unterscheiden. Bitte als „CSV UTF-8“ speichern");
    }
    return Encoding::Cp1252;
}

void EncodingScan::Ascii(unsigned char b)
{
    // A pending byte is in doubt only if a letter follows; any other character clears it.
    if (pending_ && IsAsciiLetter(b))
        Between(pendingByte_, pendingWhere_);
    pending_ = false;
    previousLetter_ = IsAsciiLetter(b);
    if (b == 0 && !nulLine_)
        nulLine_ = line_;
    // CR, LF and CR LF each count as one line end: in "a\r\nb" the CR counts and the LF behind it
    // does not.
    if (b == '\r' || (b == '\n' && !afterCr_))
        ++line_;
    afterCr_ = b == '\r';
}

// Notes what speaks against code page 1252. For "a", 0x84, "b", the first letter makes 0x84
// pending and the second one reports it: "„" in code page 1252, "ä" in 850.
void EncodingScan::NonAscii(unsigned char b)
{
    if ((b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) && !undefinedLine_)
        undefinedLine_ = line_, undefinedByte_ = b;
    // Reported at once, without waiting for a letter behind it, because "ß" may end a word.
    if (b == 0xE1 && previousLetter_)
        Between(b, "hinter einem Buchstaben");
    const bool capital = b == 0x8E || b == 0x99 || b == 0x9A;
    pending_ = (b >= 0x80 && b <= 0x9F && previousLetter_) || (capital && !previousLetter_);
    pendingByte_ = b;
    pendingWhere_ = previousLetter_ ? "zwischen zwei Buchstaben" : "am Wortanfang vor einem Buchstaben";
    previousLetter_ = false;
    afterCr_ = false;
}

void EncodingScan::Between(unsigned char b, const char* where)
{
    if (!betweenLine_)
        betweenLine_ = line_, betweenByte_ = b, betweenWhere_ = where;
}

Encoding EncodingOfFile(const std::string& path)
{
    EncodingScan scan;
    // Returning true reads the file to its end; a single byte in the last line can still change
    // the result.
    ForEachChunk(path, [&](std::string_view piece) {
        scan.Feed(piece);
        return true;
    });
    return scan.Result(path);
}

std::string Decoder::Decode(std::string_view piece)
{
    std::string out;
    if (first_) {
        first_ = false;
        if (encoding_ == Encoding::Utf8 && piece.starts_with(kByteOrderMark))
            piece.remove_prefix(kByteOrderMark.size());
        // The scan names UTF-16 only when it saw the mark, so these two bytes are the mark.
        if (encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be)
            piece.remove_prefix(2);
    }
    switch (encoding_) {
    case Encoding::Utf8:
    case Encoding::Cp1252:
        // A UTF-8 character cut by the piece's end is passed on in halves, which join again when
        // the results are appended in order.
        return ToUtf8(piece, encoding_);
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        break;
    }
    carry_.append(piece);
    const bool big = encoding_ == Encoding::Utf16Be;
    auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(carry_[i]);
        const auto b = static_cast<unsigned char>(carry_[i + 1]);
        return big ? (char32_t(a) << 8 | b) : (char32_t(b) << 8 | a);
    };
    std::size_t i = 0;
    for (; i + 1 < carry_.size(); i += 2) {
        char32_t cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // The second half needs bytes i + 2 and i + 3. Breaking before i moves keeps the first
            // half in the carry.
            if (i + 3 >= carry_.size())
                break;  // the other half comes with the next piece
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                Fail();
            // D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            Fail();
        }
        if (cp == '\r' || (cp == '\n' && !afterCr_))
            ++line_;
        afterCr_ = cp == '\r';
        AppendUtf8(out, cp);
    }
    // At most three bytes remain: a first half and one odd byte.
    carry_.erase(0, i);
    return out;
}

void Decoder::Finish() const
{
    if (!carry_.empty())
        throw TableError(path_, line_, "UTF-16 endet mitten in einem Zeichen");
}

void Decoder::Fail() const
{
    throw TableError(path_, line_, "kein gültiges UTF-16");
}

}  // namespace velmar
