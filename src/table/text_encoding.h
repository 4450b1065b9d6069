#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velmar {

// The encodings a text table comes in.
enum class Encoding { Utf8, Cp1252, Utf16Le, Utf16Be };

// Bytes of a single-byte-or-UTF-8 encoding as UTF-8: as they are for
// UTF-8, mapped for code page 1252 (UTF-16 is the Decoder's).
std::string ToUtf8(std::string_view bytes, Encoding encoding);

// The table's encoding, from one pass over its bytes, piece by piece: UTF-16
// by its byte-order mark, UTF-8 when every byte fits it, else code page
// 1252. What fits none of them for sure is refused: UTF-8 beside bytes that
// are no UTF-8 (a file edited in two encodings), bytes that code page 1252
// does not have, and code page 1252 characters where code page 850 ("CSV
// (MS-DOS)") has its umlauts: punctuation between two letters, "Ž", "™"
// and "š" (850: Ä, Ö, Ü) at a word start before a letter, "á" (850: ß)
// behind a letter. A NUL byte, which no text holds, is UTF-16 without its
// byte-order mark. The first piece holds a mark whole (ForEachChunk's
// pieces do).
class EncodingScan {
public:
    void Feed(std::string_view piece);
    // Throws TableError naming `path` and the line for what is refused.
    Encoding Result(const std::string& path);

private:
    void Ascii(unsigned char b);
    void NonAscii(unsigned char b);
    void Between(unsigned char b, const char* where);

    bool first_ = true;
    bool marked_ = false;
    std::optional<Encoding> utf16_;
    std::string carry_;
    std::int64_t line_ = 1;
    bool sawUtf8_ = false;
    std::int64_t otherLine_ = 0;
    unsigned char otherByte_ = 0;
    std::int64_t undefinedLine_ = 0;
    unsigned char undefinedByte_ = 0;
    std::int64_t betweenLine_ = 0;
    unsigned char betweenByte_ = 0;
    const char* betweenWhere_ = "";
    std::int64_t nulLine_ = 0;
    bool afterCr_ = false;
    bool previousLetter_ = false;
    bool pending_ = false;  // 0x80...0x9F right behind a letter, or a capital at a word start
    unsigned char pendingByte_ = 0;
    const char* pendingWhere_ = "";
};

// The encoding of the file at `path`, scanned a piece at a time. Throws
// IoError and TableError.
Encoding EncodingOfFile(const std::string& path);

// The table's pieces as UTF-8, in the encoding the scan found; a leading
// byte-order mark dropped. Throws TableError for UTF-16 that is none.
class Decoder {
public:
    Decoder(Encoding encoding, std::string path) : encoding_(encoding), path_(std::move(path)) {}

    std::string Decode(std::string_view piece);
    // Throws TableError when the file ended inside a UTF-16 character.
    void Finish() const;

private:
    [[noreturn]] void Fail() const;

    Encoding encoding_;
    std::string path_;
    bool first_ = true;
    std::string carry_;
    std::int64_t line_ = 1;
    bool afterCr_ = false;
};

}  // namespace velmar
