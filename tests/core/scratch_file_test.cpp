#include "base/scratch_file.h"

#include <gtest/gtest.h>

#include <string>

namespace velmar {
namespace {

// Whatever was appended, in pieces smaller and larger than the buffer,
// reads back at any offset, before and after it was written out; after
// Clear the file starts again from nothing.
TEST(ScratchFile, ReadsBackWhatWasAppendedAtAnyOffset)
{
    constexpr std::size_t kBuffer = ScratchFile::kBufferSize;
    std::string all;
    ScratchFile file;
    EXPECT_EQ(file.Size(), 0u);
    char none = 'x';
    EXPECT_EQ(file.ReadAt(0, &none, 1), 0u);  // nothing yet, no file either
    for (const std::size_t size : {std::size_t{1}, std::size_t{100}, kBuffer - 50, kBuffer + 7, std::size_t{3}}) {
        std::string piece(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            piece[i] = static_cast<char>('a' + (all.size() + i) % 23);
        file.Append(piece);
        all += piece;
        ASSERT_EQ(file.Size(), all.size());
        for (const std::size_t at : {std::size_t{0}, all.size() / 3, all.size() - 1}) {
            std::string back(all.size() - at, '?');
            ASSERT_EQ(file.ReadAt(at, back.data(), back.size()), back.size());
            EXPECT_EQ(back, all.substr(at)) << "at " << at << " of " << all.size();
        }
    }
    // Past the end: as much as there is.
    std::string tail(10, '?');
    EXPECT_EQ(file.ReadAt(all.size() - 4, tail.data(), tail.size()), 4u);
    EXPECT_EQ(tail.substr(0, 4), all.substr(all.size() - 4));

    file.Clear();
    EXPECT_EQ(file.Size(), 0u);
    file.Append("neu");
    std::string back(3, '?');
    EXPECT_EQ(file.ReadAt(0, back.data(), 3), 3u);
    EXPECT_EQ(back, "neu");
    EXPECT_EQ(file.ReadAt(3, back.data(), 3), 0u);
}

}  // namespace
}  // namespace velmar
