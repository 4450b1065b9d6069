#pragma once

#include <string>

namespace velmar {

// Temporary files that an interrupting signal (SIGINT, SIGTERM, SIGHUP,
// SIGPIPE) removes before the program ends with 128+N. The registry is a
// fixed set of slots that the signal handler reads without locks or
// allocation.

// Registers `path`; returns its slot, or -1 when no slot is free or the
// path is too long (the file is then only removed on the normal paths).
int RegisterTemporaryFile(const std::string& path) noexcept;
// Forgets a slot from RegisterTemporaryFile (-1 is ignored).
void ForgetTemporaryFile(int slot) noexcept;

// Installs the signal handlers (and ignores SIGXFSZ, see
// platform::InstallInterruptHandlers); call once at program start.
void RemoveTemporaryFilesOnInterrupt();

}  // namespace velmar
