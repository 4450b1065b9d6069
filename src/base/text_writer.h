#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_names.h"
#include "base/platform.h"

namespace velmar {

// Writes 8-bit text lines, each ended by CR LF, through a buffer. Every
// write-out and the close are checked; failures throw IoError.
//
// A regular file is replaced safely: the lines go to a new temporary file
// beside it (".NAME.velmar-XXXXXX.tmp"), which Close() flushes to disk and
// renames over the name, with the old file's permission bits, owner and
// group. Until then the old file stays as it was; Abandon(), a
// failed write or an interrupting signal removes the temporary file. A
// symbolic link keeps pointing where it did: the file it names is replaced.
// Written in place, as before: a file with more than one hard link, one
// that is no regular file (device, FIFO), one that is a standard stream of
// this process, one whose owner or group the replacement could not keep
// (another user's file), and one whose folder does not take the temporary
// file.
class TextWriter {
public:
    // Bytes held before they are written out.
    static constexpr std::size_t kBufferSize = 1024 * 1024;

    // Why the last Create failed.
    enum class Refusal {
        None,
        IsSame,         // the file `notSame` (Busy)
        ReadOnly,       // an existing file without any write bit (AccessDenied, also for root)
        IsFolder,       // (IsFolder)
        FolderMissing,  // the folder to create it in does not exist (NotFound)
        Other,          // any other native error
    };

    TextWriter() = default;
    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    // Opens `path` for writing as above; 0 or a native error code. Refused
    // before anything is created or changed: see Refusal.
    int Create(const std::string& path, const FileId* notSame = nullptr);
    // Writes to a file that is already open (standard output): no temporary
    // file; Close() writes out and leaves the handle open.
    void Attach(platform::Handle file);
    void AttachStandardOutput() { Attach(platform::StandardHandle(1)); }
    Refusal LastRefusal() const noexcept { return refusal_; }
    // The next Create keeps the previous content of an existing regular
    // file: before it is replaced (or cut, when written in place) its bytes
    // are copied to `backup`, which is itself replaced safely, so that an
    // older backup gives way only to a complete one. A failed copy throws
    // IoError and leaves the file as it was. Empty: nothing is kept.
    void KeepPreviousAs(std::string backup) { keepAs_ = std::move(backup); }
    // The previous content went to the backup.
    bool KeptPrevious() const noexcept { return kept_; }
    // The temporary file while one is in use, else empty.
    const std::string& TemporaryPath() const noexcept { return temp_; }

    void WriteLine(std::string_view text)   // text, then CR LF
    {
        Write(text);
        Write("\r\n");
    }
    // The parts one after the other, as one write where they fit.
    template <typename... Parts>
    void WriteParts(const Parts&... parts)
    {
        const std::size_t size = (std::string_view(parts).size() + ...);
        if (IsOpen() && size <= buf_.size() - used_) {
            char* at = buf_.data() + used_;
            ((std::memcpy(at, std::string_view(parts).data(), std::string_view(parts).size()),
              at += std::string_view(parts).size()),
             ...);
            used_ += size;
        } else {
            (Write(parts), ...);
        }
    }
    void Write(std::string_view text)       // text alone
    {
        if (IsOpen() && text.size() <= buf_.size() - used_) {
            std::memcpy(buf_.data() + used_, text.data(), text.size());
            used_ += text.size();
        } else {
            WriteThrough(text);
        }
    }

    // Writes out the buffer and closes; throws IoError. A temporary file is
    // flushed to disk, then `beforeReplace` runs (it may throw to keep the
    // old file), then the file is renamed over the name. After a failed
    // write the temporary file is removed instead and nothing is replaced.
    // The file is closed even when this throws.
    void Close(const std::function<void()>& beforeReplace = {});
    // Closes without writing out or reporting anything; removes a
    // temporary file, so that the old file stays.
    void Abandon() noexcept;

private:
    enum class Mode { Closed, InPlace, Replace, Attached };

    bool IsOpen() const noexcept { return file_ != platform::kNoHandle; }

    int Refuse(Refusal why, int err);
    int OpenExisting(const std::string& path, const FileId* notSame, bool& gone);
    int OpenNew(const std::string& path, const FileId* notSame);
    bool StartTemporary(const std::string& target, const platform::FileInfo* original);
    void Opened(platform::Handle file, Mode mode);
    void Flush();
    void WriteThrough(std::string_view text);  // the buffer is full or closed
    void WriteOut(const char* data, std::size_t size);
    void Discard() noexcept;                   // closes the handle, removes the temporary file

    platform::Handle file_ = platform::kNoHandle;
    Mode mode_ = Mode::Closed;
    Refusal refusal_ = Refusal::None;
    bool failed_ = false;  // a write-out failed: never replace
    std::string target_;   // Replace: the name to rename over
    std::string temp_;     // Replace: the temporary file
    std::string keepAs_;   // KeepPreviousAs
    bool keepDue_ = false; // Replace: the target exists and is to be kept at Close
    bool kept_ = false;
    int tempSlot_ = -1;    // its slot in the signal registry
    std::vector<char> buf_;
    std::size_t used_ = 0;  // bytes of buf_ not yet written out
};

// Why an output file is refused, in German, for every writer's user alike:
// `file` names it at the start of the sentence ("Die Importdatei",
// "DB13.csv"), `ofFile` behind "Der Ordner" ("der Importdatei",
// "von DB13.csv"). Empty for the refusals that have no words of their own
// here (None, IsSame, Other).
std::string RefusalText(TextWriter::Refusal why, const std::string& file, const std::string& ofFile);

}  // namespace velmar
