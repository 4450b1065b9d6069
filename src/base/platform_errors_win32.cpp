/*
 * Translates between GetLastError codes, the platform-neutral conditions and the I/O error table.
 * ErrorOf picks one native code for a condition, and Is compares against that code plus the second
 * code Windows has for two of the conditions. IoErrorCode goes the other way, from a native code
 * to a table row.
 */
#include "base/platform_win32.h"

namespace velmar::platform {

Error ErrorOf(Condition condition) noexcept
{
    switch (condition) {
    case Condition::NotFound:
        return ERROR_FILE_NOT_FOUND;
    case Condition::AccessDenied:
        return ERROR_ACCESS_DENIED;
    case Condition::IsFolder:
        return static_cast<Error>(kDirectoryNotSupported);
    case Condition::Busy:
        return ERROR_SHARING_VIOLATION;
    case Condition::BadHandle:
        return ERROR_INVALID_HANDLE;
    case Condition::IoFailure:
        return ERROR_WRITE_FAULT;
    case Condition::AlreadyExists:
        return ERROR_FILE_EXISTS;
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return ERROR_GEN_FAILURE;
}

bool Is(Error error, Condition condition) noexcept
{
    if (error == 0)
        return false;
    // Windows reports a missing folder within the path apart from a missing file. Both count as
    // NotFound here, although IoErrorCode keeps them apart as 3 and 2.
    if (condition == Condition::NotFound && error == ERROR_PATH_NOT_FOUND)
        return true;
    if (condition == Condition::AlreadyExists && error == ERROR_ALREADY_EXISTS)
        return true;
    return error == ErrorOf(condition);
}

// GetLastError codes whose meaning has a row in the table. A file that
// another process holds (sharing or lock violation) is an access refused.
int IoErrorCode(Error error) noexcept
{
    switch (static_cast<DWORD>(error)) {
    case ERROR_FILE_NOT_FOUND:
        return 2;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
        return 3;
    case ERROR_TOO_MANY_OPEN_FILES:
        return 4;
    // Takes in the codes that ErrorOf gives for AccessDenied, Busy and IsFolder, so all three
    // reach the user as 5.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case kDirectoryNotSupported:
        return 5;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return 101;
    default:
        return 0;
    }
}

}  // namespace velmar::platform
