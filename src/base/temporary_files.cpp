/*
 * Holds a fixed table of paths that an interrupt handler deletes when the program is cut short.
 * Registering claims a slot with a compare-and-swap, copies the path and only then marks it ready;
 * the handler looks at ready alone, so a path still being copied is passed over.
 */
#include "base/temporary_files.h"

#include <array>
#include <atomic>
#include <cstring>

#include "base/platform.h"

namespace velmar {

namespace {

constexpr std::size_t kSlots = 16;
constexpr std::size_t kPathMax = 4096;

struct Slot {
    std::atomic<bool> used{false};   // taken by a writer
    std::atomic<bool> ready{false};  // the path is complete: the handler may remove it
    char path[kPathMax];
};

std::array<Slot, kSlots> g_slots;

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads the slots");

void RemoveAll() noexcept
{
    for (Slot& slot : g_slots) {
        if (slot.ready.load(std::memory_order_acquire))
            platform::RemoveInSignal(slot.path);
    }
}

}  // namespace

int RegisterTemporaryFile(const std::string& path) noexcept
{
    // The terminating NUL needs a byte too, so 4095 bytes is the longest path accepted.
    if (path.size() >= kPathMax)
        return -1;
    for (std::size_t i = 0; i < kSlots; ++i) {
        Slot& slot = g_slots[i];
        bool expected = false;
        if (!slot.used.compare_exchange_strong(expected, true))
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.ready.store(true, std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

void ForgetTemporaryFile(int slot) noexcept
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots)
        return;
    // Cleared before used: a slot handed out again must not still show the old path as ready.
    g_slots[static_cast<std::size_t>(slot)].ready.store(false, std::memory_order_release);
    g_slots[static_cast<std::size_t>(slot)].used.store(false, std::memory_order_release);
}

void RemoveTemporaryFilesOnInterrupt()
{
    platform::InstallInterruptHandlers(RemoveAll);
}

}  // namespace velmar
