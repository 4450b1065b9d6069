// Bytes the heap holds now, where the C library tells (glibc), for tests
// that a reader's memory does not grow with its input.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <thread>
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

// The most memory the heap held while `work` ran, above what it held
// before; nothing where the C library does not tell (a sanitizer's
// allocator tells it nothing either). `work` runs all the same.
template <typename F>
std::optional<std::size_t> PeakWhile(F&& work)
{
    const std::optional<std::size_t> before = HeapAndMappedInUse();
    if (!before || *before == 0) {
        work();
        return std::nullopt;
    }
    std::atomic<bool> done = false;
    std::atomic<std::size_t> most = 0;
    std::thread watch([&] {
        while (!done) {
            const std::size_t now = *HeapAndMappedInUse();
            if (now > *before && now - *before > most)
                most = now - *before;
            std::this_thread::yield();
        }
    });
    work();
    done = true;
    watch.join();
    return most.load();
}

}  // namespace velmar::testing
