/*
 * Sends text through one buffer to a file that is replaced, written in place or merely attached.
 * Create leads to OpenExisting or OpenNew; both try StartTemporary first and otherwise go on with
 * a handle on the file itself, and Opened records handle and mode. WriteThrough, Flush and
 * WriteOut empty the buffer, and a failed write sets failed_, which keeps Close from replacing the
 * old file. Close relies on a fixed order: write out, sync a temporary file, run the hook, copy a
 * due backup, close, rename. Discard clears up after an aborted or failed run.
 */
#include "base/text_writer.h"

#include <cstring>
#include <random>

#include "base/io_error.h"
#include "base/same_file.h"
#include "base/temporary_files.h"

namespace velmar {

namespace {

using platform::Condition;

constexpr std::size_t kBuffer = TextWriter::kBufferSize;
// Room for the temporary file's additions within a 255-byte file name.
constexpr std::size_t kTempBaseMax = 200;

// The reason to refuse an existing file, or None.
TextWriter::Refusal Check(const platform::FileInfo& info, const FileId* notSame)
{
    if (info.folder)
        return TextWriter::Refusal::IsFolder;
    if (notSame && *notSame == IdOf(info))
        return TextWriter::Refusal::IsSame;
    // Read-only is the absence of every write bit; root is refused as well.
    if (!info.anyWriteBit)
        return TextWriter::Refusal::ReadOnly;
    return TextWriter::Refusal::None;
}

// Gives the refusals that Check finds without a failed system call a native code, so that Create
// can report them like other errors.
platform::Error ErrorOf(TextWriter::Refusal why)
{
    switch (why) {
    case TextWriter::Refusal::IsFolder:
        return platform::ErrorOf(Condition::IsFolder);
    case TextWriter::Refusal::IsSame:
        return platform::ErrorOf(Condition::Busy);
    case TextWriter::Refusal::ReadOnly:
        return platform::ErrorOf(Condition::AccessDenied);
    default:
        return platform::ErrorOf(Condition::IoFailure);
    }
}

// Standard input, output or error of this process: others hold it open,
// so it is written where it is.
bool IsStandardStream(const platform::FileInfo& info)
{
    // Compared by identity, since a redirected stream can be an ordinary file that is also reached
    // by its path.
    for (int n = 0; n < 3; ++n) {
        platform::FileInfo stream;
        if (platform::InfoOf(platform::StandardHandle(n), stream) == 0 && IdOf(stream) == IdOf(info))
            return true;
    }
    return false;
}

// ".NAME.velmar-XXXXXX.tmp" in the folder of `target`.
std::string TemporaryName(const std::string& target)
{
    static std::minstd_rand random(std::random_device{}());
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // `cut` ends up just behind the last delimiter, or at 0 without one. For "out/DB13.csv" it is
    // 4, which gives "out/.DB13.csv.velmar-", six random characters and ".tmp". The file name
    // takes at most 1 + 200 + 8 + 6 + 4 = 219 bytes.
    std::size_t cut = target.size();
    while (cut > 0 && !IsPathDelimiter(target[cut - 1]))
        --cut;
    std::string name = target.substr(0, cut) + "." + target.substr(cut, kTempBaseMax) + ".velmar-";
    for (int i = 0; i < 6; ++i)
        name.push_back(kChars[random() % (sizeof kChars - 1)]);
    return name + ".tmp";
}

// Copies the bytes of `from` to `to`, which is replaced safely; throws
// IoError.
void CopyBytes(const std::string& from, const std::string& to)
{
    platform::Handle in = platform::kNoHandle;
    if (const platform::Error err = platform::OpenForReading(from, in))
        throw IoError::FromNative(err);
    // `out` has no backup name of its own, so this copy does not set off another. On an exception
    // its destructor abandons the unfinished copy before the handler closes `in`.
    try {
        TextWriter out;
        if (const int err = out.Create(to))
            throw IoError::FromNative(err);
        std::vector<char> chunk(64 * 1024);
        // `got` starts at 1 only to enter the loop; a read of 0 bytes ends it, and the empty write
        // in that last round adds nothing.
        for (std::size_t got = 1; got > 0;) {
            if (const platform::Error err = platform::Read(in, chunk.data(), chunk.size(), got))
                throw IoError::FromNative(err);
            out.Write(std::string_view(chunk.data(), got));
        }
        out.Close();
    } catch (...) {
        platform::CloseQuietly(in);
        throw;
    }
    platform::CloseQuietly(in);
}

}  // namespace

TextWriter::~TextWriter()
{
    Abandon();
}

int TextWriter::Refuse(Refusal why, int err)
{
    refusal_ = why;
    return err;
}

int TextWriter::Create(const std::string& path, const FileId* notSame)
{
    Abandon();
    refusal_ = Refusal::None;
    failed_ = false;
    kept_ = false;
    keepDue_ = false;
    platform::FileInfo info;
    const platform::Error err = platform::InfoOfPath(path, info);
    if (err == 0) {
        // `gone` says that the file vanished before it could be opened; only then is the name
        // treated as new.
        bool gone = false;
        const int result = OpenExisting(path, notSame, gone);
        if (!gone)
            return result;
    } else if (!platform::Is(err, Condition::NotFound)) {
        return Refuse(Refusal::Other, err);
    }
    return OpenNew(path, notSame);
}

// Every refusal is decided before the file is opened, and again on the open
// file in case the name changed in between.
int TextWriter::OpenExisting(const std::string& path, const FileId* notSame, bool& gone)
{
    platform::FileInfo info;
    if (const platform::Error err = platform::InfoOfPath(path, info))
        return Refuse(Refusal::Other, err);
    if (const Refusal why = Check(info, notSame); why != Refusal::None)
        return Refuse(why, ErrorOf(why));
    // Opening for writing is the test of the right to write: a rename into
    // a writable folder must not replace a file this process may not write.
    platform::Handle file = platform::kNoHandle;
    if (const platform::Error err = platform::OpenExistingForWriting(path, file)) {
        gone = platform::Is(err, Condition::NotFound);
        return Refuse(Refusal::Other, err);
    }
    platform::Error err = platform::InfoOf(file, info);
    Refusal why = err == 0 ? Check(info, notSame) : Refusal::Other;
    if (why != Refusal::None) {
        platform::CloseQuietly(file);
        return Refuse(why, err != 0 ? err : ErrorOf(why));
    }
    // A rename puts a new file under the name, so other hard links and holders of a standard
    // stream would stay with the old one. Such files are written in place.
    if (info.regular && info.links == 1 && !IsStandardStream(info)) {
        std::string target;
        platform::FileInfo named;
        // The resolved name must still lead to the file that was checked and opened, or the rename
        // would replace a different one. If a step fails, writing goes on in place through the
        // open handle.
        if (platform::ResolveLinks(path, target) == 0 && platform::InfoOfPath(target, named) == 0 &&
            IdOf(named) == IdOf(info) && StartTemporary(target, &info)) {
            // The handle has proved the right to write and is not needed further. The backup can
            // wait for Close, as the target keeps its content until the rename.
            platform::CloseQuietly(file);
            keepDue_ = !keepAs_.empty();
            return 0;
        }
    }
    // In place, the truncation below destroys the old bytes, so the backup has to be complete
    // before it.
    if (info.regular && !keepAs_.empty()) {
        try {
            CopyBytes(path, keepAs_);
        } catch (const IoError&) {
            platform::CloseQuietly(file);
            return Refuse(Refusal::Other, platform::ErrorOf(Condition::IoFailure));
        }
        kept_ = true;
    }
    if (info.regular && (err = platform::Truncate(file)) != 0) {
        platform::CloseQuietly(file);
        return Refuse(Refusal::Other, err);
    }
    Opened(file, Mode::InPlace);
    return 0;
}

int TextWriter::OpenNew(const std::string& path, const FileId* notSame)
{
    // Clears the refusal that OpenExisting recorded when its file vanished.
    refusal_ = Refusal::None;
    std::string target;
    if (platform::ResolveLinks(path, target) == 0 && StartTemporary(target, nullptr))
        return 0;
    // The folder takes no temporary file: the file itself tells why (or is
    // written directly where only its own name fits).
    platform::Handle file = platform::kNoHandle;
    bool created = false;
    if (const platform::Error err = platform::OpenForWriting(path, file, created)) {
        if (platform::Is(err, Condition::NotFound))
            return Refuse(Refusal::FolderMissing, err);
        if (platform::Is(err, Condition::IsFolder))
            return Refuse(Refusal::IsFolder, err);
        return Refuse(Refusal::Other, err);
    }
    if (!created) {
        // Appeared in between: the same checks as for an existing file.
        platform::FileInfo info;
        platform::Error err = platform::InfoOf(file, info);
        const Refusal why = err == 0 ? Check(info, notSame) : Refusal::Other;
        // Cut only after the checks, so that a refused file keeps its content.
        if (why == Refusal::None && info.regular)
            err = platform::Truncate(file);
        if (why != Refusal::None || err != 0) {
            platform::CloseQuietly(file);
            return Refuse(why == Refusal::None ? Refusal::Other : why, err != 0 ? err : ErrorOf(why));
        }
    }
    Opened(file, Mode::InPlace);
    return 0;
}

bool TextWriter::StartTemporary(const std::string& target, const platform::FileInfo* original)
{
    if (target.empty() || IsPathDelimiter(target.back()))
        return false;  // no file name to put beside
    platform::Handle file = platform::kNoHandle;
    std::string name;
    // Only a name already in use is worth another try, with at most 101 names (attempts 0 to 100).
    // After any other error the caller has to do without a temporary file.
    for (int attempt = 0;; ++attempt) {
        name = TemporaryName(target);
        const platform::Error err = platform::CreateNew(name, file);
        if (err == 0)
            break;
        if (!platform::Is(err, Condition::AlreadyExists) || attempt == 100)
            return false;
    }
    const int slot = RegisterTemporaryFile(name);
    // A replacement that cannot take over the original's access is undone completely, and
    // OpenExisting falls back to writing in place.
    if (original && platform::CopyAccess(*original, file) != 0) {
        platform::CloseQuietly(file);
        platform::Remove(name);
        ForgetTemporaryFile(slot);
        return false;
    }
    // The members change only after the last step that can return false, so the caller can still
    // open the file directly.
    target_ = target;
    temp_ = std::move(name);
    tempSlot_ = slot;
    Opened(file, Mode::Replace);
    return true;
}

void TextWriter::Opened(platform::Handle file, Mode mode)
{
    file_ = file;
    mode_ = mode;
    // Allocated at the first opening and reused by later ones.
    if (buf_.size() != kBuffer)
        buf_.resize(kBuffer);
    used_ = 0;
}

void TextWriter::Attach(platform::Handle file)
{
    Abandon();
    refusal_ = Refusal::None;
    failed_ = false;
    Opened(file, Mode::Attached);
}

void TextWriter::WriteOut(const char* data, std::size_t size)
{
    if (const platform::Error err = platform::Write(file_, data, size)) {
        // Stays set until the next Create or Attach: even if later writes succeed, a file with a
        // gap must not replace the old one.
        failed_ = true;
        throw IoError::FromNative(err);
    }
}

void TextWriter::WriteThrough(std::string_view text)
{
    if (!IsOpen())
        throw IoError::FromNative(platform::ErrorOf(Condition::BadHandle));
    // Buffered bytes go out first to keep the order. The buffer is then empty, so a text of
    // kBufferSize bytes or more bypasses it and a shorter one starts it anew.
    Flush();
    if (text.size() >= buf_.size()) {
        WriteOut(text.data(), text.size());  // larger than the buffer
        return;
    }
    std::memcpy(buf_.data(), text.data(), text.size());
    used_ = text.size();
}

void TextWriter::Flush()
{
    if (!IsOpen())
        throw IoError::FromNative(platform::ErrorOf(Condition::BadHandle));
    // A failed write-out drops the buffer, so that a later close does not
    // try the same bytes again.
    const std::size_t size = used_;
    used_ = 0;
    WriteOut(buf_.data(), size);
}

void TextWriter::Close(const std::function<void()>& beforeReplace)
{
    if (!IsOpen())
        return;
    try {
        Flush();
        // The data has to be on disk before the rename, or a crash could leave the name on an
        // incomplete file.
        if (mode_ == Mode::Replace && !failed_) {
            if (const platform::Error err = platform::Sync(file_)) {
                failed_ = true;
                throw IoError::FromNative(err);
            }
        }
        // Hook and backup run while the target of a replacement is still the old file; an
        // exception from either ends in Abandon, and that file stays.
        if (beforeReplace && !failed_)
            beforeReplace();
        if (keepDue_ && !failed_) {
            CopyBytes(target_, keepAs_);
            kept_ = true;
        }
    } catch (...) {
        Abandon();
        throw;
    }
    // The members are reset before the handle is closed, so that neither Discard nor a second
    // Close closes it again.
    const platform::Handle file = file_;
    const Mode mode = mode_;
    file_ = platform::kNoHandle;
    mode_ = Mode::Closed;
    if (mode == Mode::Attached)
        return;
    platform::Error err = platform::Close(file);
    if (mode == Mode::Replace) {
        if (err == 0 && !failed_) {
            err = platform::Replace(temp_, target_);
            if (err == 0) {
                platform::SyncFolderOf(target_);
                ForgetTemporaryFile(tempSlot_);
                tempSlot_ = -1;
                temp_.clear();
            }
        }
        // Removes the temporary file when a write, the close or the rename failed; after a
        // successful rename temp_ is empty and nothing is removed.
        Discard();
    }
    if (err != 0)
        throw IoError::FromNative(err);
}

void TextWriter::Discard() noexcept
{
    // An attached handle belongs to the caller and stays open.
    if (mode_ != Mode::Attached)
        platform::CloseQuietly(file_);
    file_ = platform::kNoHandle;
    mode_ = Mode::Closed;
    if (!temp_.empty()) {
        platform::Remove(temp_);
        temp_.clear();
    }
    // Given up only after the removal, so that the registry still holds the name until then.
    ForgetTemporaryFile(tempSlot_);
    tempSlot_ = -1;
    used_ = 0;
}

void TextWriter::Abandon() noexcept
{
    Discard();
}

std::string RefusalText(TextWriter::Refusal why, const std::string& file, const std::string& ofFile)
{
    switch (why) {
    case TextWriter::Refusal::ReadOnly:
        return file + " ist schreibgeschützt";
    case TextWriter::Refusal::IsFolder:
        return file + " ist ein Ordner";
    case TextWriter::Refusal::FolderMissing:
        return "Der Ordner " + ofFile + " existiert nicht";
    case TextWriter::Refusal::None:
    case TextWriter::Refusal::IsSame:
    case TextWriter::Refusal::Other:
        break;
    }
    return {};
}

}  // namespace velmar
