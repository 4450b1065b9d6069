#include "base/platform.h"

#include <cerrno>

namespace velmar::platform {

Error ErrorOf(Condition condition) noexcept
{
    switch (condition) {
    case Condition::NotFound:
        return ENOENT;
    case Condition::AccessDenied:
        return EACCES;
    case Condition::IsFolder:
        return EISDIR;
    case Condition::Busy:
        return EBUSY;
    case Condition::BadHandle:
        return EBADF;
    case Condition::IoFailure:
        return EIO;
    case Condition::AlreadyExists:
        return EEXIST;
    }
    return EIO;
}

bool Is(Error error, Condition condition) noexcept
{
    return error != 0 && error == ErrorOf(condition);
}

// A name the file system cannot take (too long, a file used as a folder, a
// symlink loop, a byte sequence it rejects) counts as an invalid file name;
// a folder opened for writing is an access that is refused.
int IoErrorCode(Error error) noexcept
{
    switch (error) {
    case ENOENT:
        return 2;
    case ENAMETOOLONG:
    case ENOTDIR:
    case ELOOP:
    case EILSEQ:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return 5;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return 101;
    default:
        return 0;
    }
}

}  // namespace velmar::platform
