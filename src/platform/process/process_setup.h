#pragma once

#include <functional>

namespace process {

// Makes the process sound on hostile ground before any thread starts: standard streams that
// are closed are opened on the null device (so that no display or bus connection is written to as
// stderr), a write to a stderr nobody reads fails instead of killing the process (SIGPIPE is
// handled, not ignored, so that programs it starts get the default again), every thread gets a
// stack of RLIMIT_STACK's size but at least 2 MiB and at most 8 MiB, and malloc's arenas are few (glibc makes
// up to eight per core, each reserving 64 MiB of address space). Call first thing on the main thread; nothing
// on systems that need none of it.
void prepare();

// Runs `body` on the main thread with a stack as large as the other threads': the main thread's
// own when RLIMIT_STACK allows at least 1 MiB, else one made for it (2 MiB). Returns what `body`
// returns.
int onLargeEnoughStack(const std::function<int()>& body);

}  // namespace process
