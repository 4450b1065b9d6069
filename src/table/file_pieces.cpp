/*
 * Reads files a bounded piece at a time, either pushed to a callback or pulled byte by byte for a
 * parser. Both ways raise the piece size to the smallest allowed, turn platform error codes into
 * IoError and close the handle when an exception passes. The pulling side holds one buffer and
 * refills it only in AtEnd once it is used up, so Current and Advance are valid only after AtEnd
 * has returned false.
 */
#include "table/file_pieces.h"

#include <algorithm>

#include "base/io_error.h"
#include "base/utf8.h"

namespace velmar {

void ForEachChunk(const std::string& path, const std::function<bool(std::string_view)>& piece, std::size_t pieceSize)
{
    pieceSize = std::max(pieceSize, kSmallestPiece);
    platform::Handle file = platform::kNoHandle;
    if (const platform::Error err = platform::OpenForReading(path, file); err != 0)
        throw IoError::FromNative(err);
    platform::FileInfo info;
    const bool small = platform::InfoOf(file, info) == 0 && info.regular && info.size < pieceSize;
    // The extra byte keeps the buffer from being empty for a file of size 0; a 100-byte file gets
    // 101.
    std::vector<char> block(small ? static_cast<std::size_t>(info.size) + 1 : pieceSize);  // zero-filled: no more than needed
    try {
        for (;;) {
            std::size_t got = 0;
            if (const platform::Error err = platform::Read(file, block.data(), block.size(), got); err != 0)
                throw IoError::FromNative(err);
            if (got == 0 || !piece(std::string_view(block.data(), got)))
                break;
        }
    } catch (...) {
        platform::CloseQuietly(file);
        throw;
    }
    platform::CloseQuietly(file);
}

PulledFile::PulledFile(const std::string& path, std::size_t pieceSize) : piece_(std::max(pieceSize, kSmallestPiece))
{
    if (const platform::Error err = platform::OpenForReading(path, file_); err != 0)
        throw IoError::FromNative(err);
    try {
        Fill();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the handle must be closed here.
        platform::CloseQuietly(file_);
        throw;
    }
    if (std::string_view(piece_.data(), got_).starts_with(kByteOrderMark))
        at_ = kByteOrderMark.size();
}

PulledFile::~PulledFile()
{
    platform::CloseQuietly(file_);
}

bool PulledFile::AtEnd()
{
    if (at_ == got_)
        Fill();
    // Still equal after a refill means the read gave no bytes: the end of the file.
    return at_ == got_;
}

void PulledFile::Fill()
{
    at_ = got_ = 0;
    if (const platform::Error err = platform::Read(file_, piece_.data(), piece_.size(), got_); err != 0)
        throw IoError::FromNative(err);
}

}  // namespace velmar
