/*
 * Loads the whole workbook file into memory and lets minizip unpack parts from there through
 * callbacks over that string. All parts share one minizip handle with a single current file, so a
 * part must be gone before the next is opened, and the archive must outlive its parts. A part
 * opens itself on construction and is closed either by Finish, which also learns the checksum
 * result, or by its destructor.
 */
#include "table/xlsx/zip_archive.h"

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/io_error.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "table/table_error.h"

namespace velmar {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

std::string ReadFileBytes(const std::string& path, std::int64_t most)
{
    platform::Handle file = platform::kNoHandle;
    if (const platform::Error err = platform::OpenForReading(path, file); err != 0)
        throw IoError::FromNative(err);
    platform::FileInfo info;
    // On some systems a folder opens like a file, so it is refused here; when the query itself
    // fails, the read below decides.
    if (platform::InfoOf(file, info) == 0 && info.folder) {
        platform::CloseQuietly(file);
        throw IoError::FromNative(platform::ErrorOf(platform::Condition::IsFolder));
    }
    std::string bytes;
    std::vector<char> block(kChunk);
    for (;;) {
        std::size_t got = 0;
        if (const platform::Error err = platform::Read(file, block.data(), block.size(), got); err != 0) {
            platform::CloseQuietly(file);
            throw IoError::FromNative(err);
        }
        if (got == 0)
            break;
        // Tested before the append, so `bytes` never exceeds `most`: at 32 MiB a file of 33554432
        // bytes passes and one byte more is refused.
        if (bytes.size() + got > static_cast<std::size_t>(most)) {
            platform::CloseQuietly(file);
            throw TableError(path, "Arbeitsmappe größer als " + IntToStr(most / (1024 * 1024)) +
                                       " MiB, so große liest Velmar nicht");
        }
        bytes.append(block.data(), got);
    }
    platform::CloseQuietly(file);
    return bytes;
}

// minizip reads the archive from memory through these.
struct MemoryStream {
    const std::string* bytes = nullptr;
    ZPOS64_T pos = 0;
};

voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void*, int)
{
    // `opaque` is the archive's string. The stream only points to it, so the string must stay in
    // place and unchanged until minizip has closed.
    return new MemoryStream{static_cast<const std::string*>(opaque), 0};
}

uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buf, uLong size)
{
    auto* s = static_cast<MemoryStream*>(stream);
    // Near the end the read comes up short: with 10 bytes left and 64 asked for, 10 are copied and
    // counted, and the next read gives 0.
    const ZPOS64_T left = s->pos < s->bytes->size() ? s->bytes->size() - s->pos : 0;
    const uLong n = static_cast<uLong>(std::min<ZPOS64_T>(left, size));
    std::memcpy(buf, s->bytes->data() + s->pos, n);
    s->pos += n;
    return n;
}

uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream)
{
    return static_cast<MemoryStream*>(stream)->pos;
}

long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<MemoryStream*>(stream);
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = s->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = s->bytes->size();
    // The end itself is a valid position; beyond it the call fails and `pos` stays where it was.
    if (base + offset > s->bytes->size())
        return -1;
    s->pos = base + offset;
    return 0;
}

int ZCALLBACK MemoryClose(voidpf, voidpf stream)
{
    delete static_cast<MemoryStream*>(stream);
    return 0;
}

int ZCALLBACK MemoryError(voidpf, voidpf)
{
    return 0;
}

// The archive's current file, closed when it is left.
class ZipPart final : public PartSource {
public:
    ZipPart(const std::string& path, const std::string& name, unzFile zip) : PartSource(path, name), zip_(zip)
    {
        // With 2, minizip compares names without regard to case, as ZipArchive::Has does.
        if (unzLocateFile(zip_, name.c_str(), 2) != UNZ_OK)
            Fail("Arbeitsmappe unvollständig, " + name + " fehlt");
        if (unzOpenCurrentFile(zip_) != UNZ_OK)
            Fail("Arbeitsmappe beschädigt oder verschlüsselt (" + name + ")");
        open_ = true;
    }

    ~ZipPart() override
    {
        if (open_)
            unzCloseCurrentFile(zip_);
    }

    std::size_t Read(char* buffer, std::size_t size) override
    {
        const int got = unzReadCurrentFile(zip_, buffer, static_cast<unsigned>(size));
        if (got < 0)
            Fail("Arbeitsmappe beschädigt (" + Name() + " lässt sich nicht entpacken)");
        return static_cast<std::size_t>(got);
    }

    void Finish() override
    {
        // Cleared first, because Fail below throws and the destructor then runs on a part already
        // closed. minizip reports a wrong checksum only once all bytes were read, so Finish has to
        // follow the read that gave 0.
        open_ = false;
        if (unzCloseCurrentFile(zip_) == UNZ_CRCERROR)
            Fail("Arbeitsmappe beschädigt (Prüfsumme von " + Name() + " falsch)");
    }

private:
    unzFile zip_;
    bool open_ = false;
};

}  // namespace

ZipArchive::ZipArchive(std::string path, std::int64_t maxBytes) : path_(std::move(path))
{
    // Takes the member, as the parameter has been moved from.
    bytes_ = ReadFileBytes(path_, maxBytes);
    zlib_filefunc64_def io{};
    io.zopen64_file = MemoryOpen;
    io.zread_file = MemoryRead;
    io.zwrite_file = MemoryWrite;
    io.ztell64_file = MemoryTell;
    io.zseek64_file = MemorySeek;
    io.zclose_file = MemoryClose;
    io.zerror_file = MemoryError;
    io.opaque = &bytes_;
    zip_ = unzOpen2_64(path_.c_str(), &io);
    if (!zip_)
        Fail("keine Excel-Arbeitsmappe (.xlsx), die Datei ist kein ZIP-Archiv");
}

ZipArchive::~ZipArchive()
{
    // Runs before the members are destroyed, so the bytes still exist while minizip closes.
    if (zip_)
        unzClose(static_cast<unzFile>(zip_));
}

bool ZipArchive::Has(const std::string& part) const
{
    return unzLocateFile(static_cast<unzFile>(zip_), part.c_str(), 2) == UNZ_OK;
}

std::unique_ptr<PartSource> ZipArchive::Open(const std::string& part) const
{
    return std::make_unique<ZipPart>(path_, part, static_cast<unzFile>(zip_));
}

void ZipArchive::Fail(const std::string& why) const
{
    throw TableError(path_, why);
}

}  // namespace velmar
