#pragma once

#include <chrono>
#include <memory>

#include <QString>

#include "async/future.h"

namespace url_launcher {

// Where an address is opened. Desktops have no view inside the application, so both open
// the address in the application the system has for it (for a web address, the browser).
enum class LaunchMode { platformDefault, externalApplication };

// How long an open request waits for the system before it ends unanswered.
inline constexpr std::chrono::milliseconds defaultLaunchTimeout = std::chrono::seconds(30);

// The interface every desktop's URL launcher implements.
//
// Thread: the UI thread only (the one running QCoreApplication's event loop). Requests
// return at once; their answer, or their failure, arrives later through that event loop,
// never inside the call. Only web addresses are handed to the system: anything else (see
// parseLaunchAddress) fails the request, before any system call, with a message naming it.
class UrlLauncherPlatform {
 public:
  virtual ~UrlLauncherPlatform();
  UrlLauncherPlatform(const UrlLauncherPlatform&) = delete;
  UrlLauncherPlatform& operator=(const UrlLauncherPlatform&) = delete;

  // Whether the system has an application that opens `url`.
  virtual async::Future<bool> canLaunch(const QString& url) = 0;
  // Opens `url`; answers whether it was opened. A system that stays silent past
  // defaultLaunchTimeout ends the request with no answer at all, neither yes, no nor failure:
  // the run awaiting it ends there, quietly, since the system may still open the address later.
  virtual async::Future<bool> launch(const QString& url, LaunchMode mode) = 0;

  // The active launcher: a built-in default that fails every request, until setInstance
  // replaces it. Kept by the QCoreApplication, so it needs one (throws std::logic_error).
  static UrlLauncherPlatform& instance();
  // Makes `impl` the active launcher. Throws std::invalid_argument, keeping the launcher it
  // had, unless impl was built with token().
  static void setInstance(std::unique_ptr<UrlLauncherPlatform> impl);

 protected:
  // Implementations pass token(); anything else makes setInstance refuse them.
  explicit UrlLauncherPlatform(const void* token) : token_(token) {}
  static const void* token();

 private:
  const void* token_;
};

}  // namespace url_launcher
