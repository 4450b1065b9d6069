/*
 * Converts names between UTF-8 and UTF-16 for the Windows files and reports the last system error;
 * both conversions measure first, then fill a string of that size.
 */
#include "base/platform_win32.h"

namespace velmar::platform {

Error LastError() noexcept
{
    const DWORD code = ::GetLastError();
    // Callers take 0 for success, so a failed call that left no code becomes a general failure.
    return code == 0 ? static_cast<Error>(ERROR_GEN_FAILURE) : static_cast<Error>(code);
}

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    // Malformed input makes this return 0 instead of substituting characters.
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), n);
    return wide;
}

std::string Utf8(const wchar_t* wide, std::size_t length)
{
    if (length == 0)
        return {};
    const int size = static_cast<int>(length);
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, size, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

}  // namespace velmar::platform
