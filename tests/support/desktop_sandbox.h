#pragma once

#include <string>

#include <QString>
#include <QTemporaryDir>

// A throw-away desktop session for GIO: its own home and XDG folders, optionally a fake
// browser that is the default for http and https and records what it is asked to open,
// and stand-ins for the usual browser commands that record any call, so that a fallback
// to a real browser shows up as a failure instead of opening one.
class DesktopSandbox {
 public:
  struct Options {
    bool browser = true;
    // A session bus that takes connections and never answers, so launches hang.
    bool silentBus = false;
    // Keeps the X display the test runs on (every other display variable goes).
    bool keepDisplay = false;
  };

  explicit DesktopSandbox(Options options);
  ~DesktopSandbox();
  DesktopSandbox(const DesktopSandbox&) = delete;
  DesktopSandbox& operator=(const DesktopSandbox&) = delete;

  // Points this process's environment at the sandbox. Call it before Qt or GIO start.
  void enter() const;

  // The fake browser's arguments, one a line, in the order of its calls.
  std::string recorded() const;
  // The activation variables each call of the fake browser saw, two lines a call.
  std::string launchEnvironment() const;
  // The stand-ins that were called, with their arguments.
  std::string tripwire() const;
  // Whether a program of the sandbox's (the fake browser, a stand-in) is still running: once a
  // launch has been answered, its program has been started, and once none runs, each one has
  // written its record.
  bool programRunning() const;

 private:
  QString path(const QString& relative) const { return root_.filePath(relative); }

  QTemporaryDir root_;
  bool keepDisplay_ = false;
  int busSocket_ = -1;
};
