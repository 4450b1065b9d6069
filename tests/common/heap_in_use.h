// Bytes the heap holds now, where the C library tells (glibc), for tests
// that a reader's memory does not grow with its input.
#pragma once

#include <cstddef>
#include <optional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmar::testing {

inline std::optional<std::size_t> HeapInUse()
{
#if defined(__GLIBC__)
    return mallinfo2().uordblks;
#else
    return std::nullopt;
#endif
}

// The same with the blocks the C library maps on their own (glibc hands
// large ones out that way, beside the heap that HeapInUse counts).
inline std::optional<std::size_t> HeapAndMappedInUse()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return std::nullopt;
#endif
}

}  // namespace velmar::testing
