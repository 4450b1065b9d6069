#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "base/platform.h"

// What the Windows files of base share: handles, the last error and
// UTF-16 names. Nothing outside src/base includes it.
namespace velmar::platform {

// Not every mingw-w64 header names it.
inline constexpr DWORD kDirectoryNotSupported = 336;  // ERROR_DIRECTORY_NOT_SUPPORTED

inline HANDLE Native(Handle file) noexcept
{
    return reinterpret_cast<HANDLE>(file);
}

inline Handle Wrapped(HANDLE native) noexcept
{
    return reinterpret_cast<Handle>(native);
}

// The error of a failed call, never 0.
Error LastError() noexcept;

// File names are UTF-8 here as on Linux; the system takes UTF-16, so that
// a name outside the ANSI code page is found as it is. A name that is no
// UTF-8 gives an empty string, which every call refuses.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const wchar_t* wide, std::size_t length);

}  // namespace velmar::platform
