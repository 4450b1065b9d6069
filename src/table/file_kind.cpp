/*
 * Tells kinds of files by their content, not their extension. FileKindOf compares signatures in
 * the first 128 bytes, while IsEncrypted and IsJsonFile go through the file in chunks until they
 * have an answer.
 */
#include "table/file_kind.h"

#include <algorithm>
#include <string_view>

#include "base/platform.h"
#include "base/utf8.h"
#include "table/file_pieces.h"

namespace velmar {

FileKind FileKindOf(const std::string& path)
{
    platform::Handle file = platform::kNoHandle;
    // A file that cannot be opened or read counts as Other, so callers get no error from here.
    if (platform::OpenForReading(path, file) != 0)
        return FileKind::Other;
    char head[128] = {};
    std::size_t got = 0;
    const bool read = platform::Read(file, head, sizeof head, got) == 0;
    platform::CloseQuietly(file);
    const std::string_view bytes(head, read ? got : 0);
    // An OpenDocument package stores its media type uncompressed as the first entry, within these
    // bytes. Any other ZIP archive is reported as Workbook.
    if (bytes.starts_with("PK\x03\x04"))
        return bytes.find("application/vnd.oasis.opendocument") != std::string_view::npos ? FileKind::OpenDocument
                                                                                          : FileKind::Workbook;
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return FileKind::Compound;
    return FileKind::Other;
}

bool IsSpreadsheetFile(const std::string& path)
{
    return FileKindOf(path) != FileKind::Other;
}

bool IsEncrypted(const std::string& path)
{
    // The stream's name in UTF-16.
    static const std::string kName = [] {
        std::string name;
        // Each letter is followed by a zero byte, low byte first, making 32 bytes in all.
        for (char c : std::string_view("EncryptedPackage"))
            name += std::string{c, '\0'};
        return name;
    }();
    std::string carry;
    bool found = false;
    ForEachChunk(path, [&](std::string_view piece) {
        carry.append(piece);
        found = carry.find(kName) != std::string::npos;
        // Keeps the last 32 bytes so that a name split between two chunks is still found; min
        // covers a carry shorter than that.
        carry.erase(0, carry.size() - std::min(carry.size(), kName.size()));
        return !found;
    });
    return found;
}

bool IsJsonFile(const std::string& path)
{
    bool json = false;
    bool first = true;
    ForEachChunk(path, [&](std::string_view piece) {
        if (first && piece.starts_with(kByteOrderMark))
            piece.remove_prefix(kByteOrderMark.size());
        first = false;
        const std::size_t at = piece.find_first_not_of(" \t\r\n");
        // A piece of blanks alone decides nothing, so the next one is looked at.
        if (at == std::string_view::npos)
            return true;
        // Only an object counts; a file starting with "[" gives false, as does an empty one.
        json = piece[at] == '{';
        return false;
    });
    return json;
}

}  // namespace velmar
