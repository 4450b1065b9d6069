/*
 * Checks the two ways of reading a file in pieces: ForEachChunk pushes them to a callback until it
 * returns false, and PulledFile is drawn from character by character while it counts lines. Both
 * report a missing file with an IoError.
 */
#include "table/file_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/io_error.h"
#include "temp_dir.h"

namespace velmar {
namespace {

using testing::TempDir;

TEST(FilePieces, PiecesOfTheSizeAskedUntilEnough)
{
    TempDir dir;
    const std::string bytes = "0123456789abcdefghij";
    const std::string path = dir.Write("t.csv", bytes);
    for (const std::size_t size : {std::size_t{1}, std::size_t{4}, std::size_t{7}, std::size_t{20}, kFilePiece}) {
        SCOPED_TRACE(size);
        std::string joined;
        std::size_t longest = 0;
        ForEachChunk(path, [&](std::string_view piece) {
            joined += piece;
            longest = std::max(longest, piece.size());
            return true;
        }, size);
        EXPECT_EQ(joined, bytes);
        // A size below kSmallestPiece is raised to it, and no piece can be longer than the 20
        // bytes of the file.
        EXPECT_EQ(longest, std::min(bytes.size(), std::max(size, kSmallestPiece)));
    }
    // The callback has enough at the second piece, so the remaining "ghij" is never passed on.
    std::vector<std::string> pieces;
    ForEachChunk(path, [&](std::string_view piece) {
        pieces.emplace_back(piece);
        return pieces.size() < 2;
    }, 8);
    EXPECT_EQ(pieces, (std::vector<std::string>{"01234567", "89abcdef"}));
    EXPECT_THROW(ForEachChunk(dir.File("fehlt.csv"), [](std::string_view) { return true; }), IoError);
}

TEST(FilePieces, APulledFileWithoutItsMarkCountsItsLines)
{
    TempDir dir;
    const std::string path = dir.Write("t.json", "\xEF\xBB\xBF{\n\"a\":\r\n1}\n");
    for (const std::size_t size : {std::size_t{1}, std::size_t{5}, kFilePiece}) {
        SCOPED_TRACE(size);
        PulledFile file(path, size);
        std::string read;
        std::vector<std::int64_t> lines;
        for (PulledFile::Iterator at(&file), end; at != end; ++at) {
            read += *at;
            // Asked before the iterator moves on, so a line end still belongs to the line it
            // closes.
            lines.push_back(file.Line());
        }
        EXPECT_EQ(read, "{\n\"a\":\r\n1}\n");
        EXPECT_EQ(lines, (std::vector<std::int64_t>{1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3}));
        EXPECT_EQ(file.Line(), 4);
    }
    EXPECT_THROW(PulledFile(dir.File("fehlt.json")), IoError);
}

}  // namespace
}  // namespace velmar
