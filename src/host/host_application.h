#pragma once

#include <functional>

namespace zelvar::host {

class HostWindow;

// Runs the desktop host: the application object, its identity and its one window, the
// program's entry points in order (registerPlugins, then main), then the event loop until
// the window closes. `prepare` sees the window before the loop starts (for the benchmark
// build). Of the arguments only the program's name is used. Returns the process's exit status;
// without a usable display the process ends with one line on stderr and a non-zero status.
// Runs on the process's main thread.
int runHost(int& argc, char** argv, const std::function<void(HostWindow&)>& prepare = {});

}  // namespace zelvar::host
