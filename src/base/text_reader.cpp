#include "base/text_reader.h"

#include <algorithm>
#include <cstring>

#include "base/io_error.h"
#include "base/numbers.h"
#include "base/scratch_file.h"

namespace velmar {

namespace {

constexpr std::size_t kBlock = TextReader::kBlockSize;
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEof = '\x1A';

std::string SizeText(std::size_t bytes)
{
    const auto n = static_cast<std::int64_t>(bytes);
    if (n % (1024 * 1024) == 0)
        return IntToStr(n / (1024 * 1024)) + " MiB";
    if (n % 1024 == 0)
        return IntToStr(n / 1024) + " KiB";
    return IntToStr(n) + " Bytes";
}

}  // namespace

TextReader::~TextReader()
{
    Abandon();
}

int TextReader::Open(const std::string& path)
{
    Abandon();
    platform::Handle file = platform::kNoHandle;
    if (const platform::Error err = platform::OpenForReading(path, file))
        return err;
    platform::FileInfo info;
    platform::Error err = platform::InfoOf(file, info);
    if (err == 0 && info.folder)
        err = platform::ErrorOf(platform::Condition::IsFolder);
    if (err != 0) {
        platform::CloseQuietly(file);
        return err;
    }
    file_ = file;
    id_ = FileId{info.device, info.inode};
    path_ = path;
    opened_ = info;
    // A block, or a small file's size: a fresh buffer is zero-filled, and
    // many small files are read one after the other.
    std::size_t want =
        info.regular && info.size < kBlock ? std::max<std::size_t>(static_cast<std::size_t>(info.size) + 1, 4096) : kBlock;
    if (pieceSize_ != 0)
        want = std::min(want, std::max<std::size_t>(pieceSize_, 16));
    if (buf_.size() != want)
        std::vector<char>(want).swap(buf_);  // also gives back what a long line took
    begin_ = end_ = 0;
    bufferAt_ = lineAt_ = 0;
    lines_ = 0;
    eof_ = pendingLf_ = sawCr_ = sawLf_ = goesOn_ = longLine_ = false;
    return 0;
}

// Reads the next block behind the unread rest. A 0x1A in it is the end of
// the input: the bytes from it on are dropped and the file is not read
// again, so the lines never need to look for it.
bool TextReader::Fill()
{
    if (eof_)
        return false;
    if (beforeRefill_)
        beforeRefill_();
    // Keep the unread rest at the front; grow only when that rest leaves
    // less than a quarter block free, that is with the longest line; with a
    // limit the rest holds no more than it, so the limit and a block do.
    if (begin_ > 0) {
        std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        bufferAt_ += begin_;
        begin_ = 0;
    }
    if (pieceSize_ == 0 && buf_.size() - end_ < std::min(buf_.size(), kBlock) / 4) {
        std::size_t grown = buf_.size() * 2;
        if (lineLimit_ != 0)
            grown = std::min(grown, lineLimit_ + kBlock);
        buf_.reserve(grown);  // exactly: resize alone may take twice the size
        buf_.resize(grown);
    }
    std::size_t n = 0;
    if (const platform::Error err = platform::Read(file_, buf_.data() + end_, buf_.size() - end_, n))
        throw IoError::FromNative(err);
    if (n == 0) {
        eof_ = true;
        return false;
    }
    char* fresh = buf_.data() + end_;
    if (const auto* stop = static_cast<const char*>(std::memchr(fresh, kEof, n))) {
        n = static_cast<std::size_t>(stop - fresh);
        eof_ = true;
    }
    end_ += n;
    return n > 0;
}

bool TextReader::AtEnd()
{
    if (!IsOpen())
        return true;
    if (begin_ == end_ && !Fill())
        return true;
    if (pendingLf_) {
        // The LF that belongs to a CR at the end of the previous block.
        pendingLf_ = false;
        if (buf_[begin_] == kLf && ++begin_ == end_ && !Fill())
            return true;
    }
    return false;
}

void TextReader::SetProbes(std::string_view bytes) noexcept
{
    probing_ = !bytes.empty();
    for (std::size_t i = 0; i < 3; ++i)
        probes_[i] = i < bytes.size() ? bytes[i] : kCr;
}

std::string_view TextReader::ReadLine()
{
    if (AtEnd())
        return {};
    longLine_ = false;
    lineAt_ = bufferAt_ + begin_;
    hits_.count = 0;
    hits_.more = !probing_;  // without probes nothing is recorded: search
    return Scan(begin_);
}

std::string_view TextReader::ReadPiece()
{
    if (!goesOn_)
        return {};
    hits_.count = 0;
    hits_.more = !probing_;
    return Scan(begin_);
}

// The rest of the line from begin_ on; the bytes before `scan` hold no CR.
std::string_view TextReader::Scan(std::size_t scan)
{
    for (;;) {
        const char* base = buf_.data();
        const char* cr = probing_ ? ScanProbes(base + scan, base + end_, base + begin_, probes_, hits_)
                                  : static_cast<const char*>(std::memchr(base + scan, kCr, end_ - scan));
        if (cr) {
            const auto stop = static_cast<std::size_t>(cr - base);
            CheckLength(stop - begin_);
            const std::size_t from = begin_;
            sawCr_ = true;
            begin_ = stop + 1;
            if (begin_ < end_) {
                if (base[begin_] == kLf)
                    ++begin_;
            } else {
                pendingLf_ = true;
            }
            return Piece(from, stop - from, true);
        }
        const std::size_t scanned = end_ - begin_;
        CheckLength(scanned);
        if (pieceSize_ != 0 && begin_ == 0 && end_ == buf_.size()) {
            begin_ = end_;
            return Piece(0, scanned, false);  // the buffer is full: a piece
        }
        if (!Fill()) {
            // The last line, without a line end.
            const std::size_t from = begin_;
            begin_ = end_;
            return Piece(from, end_ - from, true);
        }
        scan = begin_ + scanned;
    }
}

std::string_view TextReader::Piece(std::size_t from, std::size_t length, bool ends)
{
    const std::string_view piece(buf_.data() + from, length);
    // Looked for only while no CR was seen: then the last line is all there was.
    if (!sawCr_ && !sawLf_)
        sawLf_ = std::memchr(piece.data(), kLf, piece.size()) != nullptr;
    if (!ends && !longLine_) {
        longLine_ = true;
        if (!opened_.regular && readBack_) {
            if (!spill_)
                spill_ = std::make_unique<ScratchFile>();
            spill_->Clear();
        }
    }
    if (longLine_ && !opened_.regular && readBack_)
        spill_->Append(piece);
    goesOn_ = !ends;
    if (ends)
        ++lines_;
    return piece;
}

std::size_t TextReader::ReadBack(std::uint64_t offset, char* into, std::size_t size)
{
    if (!longLine_) {
        // Still in the buffer.
        std::memcpy(into, buf_.data() + (lineAt_ - bufferAt_) + offset, size);
        return size;
    }
    if (!opened_.regular)
        return readBack_ && spill_ ? spill_->ReadAt(offset, into, size) : 0;
    if (const platform::Error err = platform::Seek(file_, lineAt_ + offset))
        throw IoError::FromNative(err);
    std::size_t done = 0;
    while (done < size) {
        std::size_t got = 0;
        if (const platform::Error err = platform::Read(file_, into + done, size - done, got))
            throw IoError::FromNative(err);
        if (got == 0)
            break;
        done += got;
    }
    // Behind the last byte read into the buffer, where reading goes on;
    // after the end of the input nothing is read any more.
    if (!eof_) {
        if (const platform::Error err = platform::Seek(file_, bufferAt_ + end_))
            throw IoError::FromNative(err);
    }
    return done;
}

void TextReader::CheckLength(std::size_t length) const
{
    if (lineLimit_ != 0 && length > lineLimit_)
        throw LineTooLongError("Zeile " + IntToStr(lines_ + 1) + ": Zeile länger als " + SizeText(lineLimit_));
}

void TextReader::Close()
{
    if (!IsOpen())
        return;
    const platform::Handle file = file_;
    file_ = platform::kNoHandle;
    begin_ = end_ = 0;
    if (const platform::Error err = platform::Close(file))
        throw IoError::FromNative(err);
}

void TextReader::Abandon() noexcept
{
    platform::CloseQuietly(file_);
    file_ = platform::kNoHandle;
    begin_ = end_ = 0;
}

FileId TextReader::Identity() const
{
    return id_;
}

bool TextReader::Unchanged() const
{
    if (!opened_.regular)
        return true;
    const auto same = [this](const platform::FileInfo& now) {
        return now.size == opened_.size && now.modified == opened_.modified;
    };
    platform::FileInfo now;
    if (IsOpen() && (platform::InfoOf(file_, now) != 0 || !same(now)))
        return false;
    return platform::InfoOfPath(path_, now) == 0 && now.device == opened_.device &&
           now.inode == opened_.inode && same(now);
}

}  // namespace velmar
