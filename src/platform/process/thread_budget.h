#pragma once

namespace process {

// Tasks (threads and processes) the program's own helpers and the libraries it calls into
// need beyond what Qt's window and bus connections take: a start-up helper or two, and GLib's
// threads and a child process when an address is opened.
inline constexpr long helperTasks = 8;

// Whether the system lets the process start helperTasks more tasks: false under a tight task
// limit (a pids cgroup), where a helper would take a thread Qt's display or bus connection
// needs, and where GLib, which aborts when it cannot start a thread, must not be called. True
// where there is no limit or it cannot be read. A plain function, callable on any thread; it
// reads two small files.
bool threadsToSpare();

// How many more tasks the system lets the process start; a very large number where there is
// no limit or it cannot be read.
long spareTasks();

}  // namespace process
