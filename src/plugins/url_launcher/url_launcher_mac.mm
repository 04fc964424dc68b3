#include "plugins/url_launcher/url_launcher_mac.h"

#import <AppKit/AppKit.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include <QUrl>

#include "plugins/url_launcher/launch_address.h"
#include "plugins/url_launcher/pending_launch.h"

namespace url_launcher {
namespace {

// Autoreleased; the caller holds a pool.
NSURL* toNative(const QString& text) {
  NSURL* url = parseLaunchAddress(text).toNSURL();
  if (!url)
    throw std::invalid_argument("Cannot open \"" + text.toStdString() + "\": macOS cannot read the address");
  return url;
}

}  // namespace

UrlLauncherMacos::UrlLauncherMacos(std::chrono::milliseconds launchTimeout)
    : UrlLauncherPlatform(token()), launchTimeout_(launchTimeout) {}

async::Future<bool> UrlLauncherMacos::canLaunch(const QString& url) {
  @autoreleasepool {
    try {
      NSURL* app = [[NSWorkspace sharedWorkspace] URLForApplicationToOpenURL:toNative(url)];
      return async::makeReadyFuture(app != nil);
    } catch (...) {
      return async::makeFailedFuture<bool>(std::current_exception());
    }
  }
}

async::Future<bool> UrlLauncherMacos::launch(const QString& url, LaunchMode) {
  @autoreleasepool {
    NSURL* target = nil;
    try {
      target = toNative(url);
    } catch (...) {
      return async::makeFailedFuture<bool>(std::current_exception());
    }
    NSWorkspace* workspace = [NSWorkspace sharedWorkspace];
    if (![workspace URLForApplicationToOpenURL:target]) return async::makeReadyFuture(false);
    if (@available(macOS 10.15, *)) {
      PendingLaunch* request = nullptr;
      try {
        request = new PendingLaunch(url, launchTimeout_);
      } catch (...) {
        return async::makeFailedFuture<bool>(std::current_exception());
      }
      auto answer = request->future();
      const PendingLaunch::Reply reply = request->reply();
      const QString text = url;
      [workspace openURL:target
              configuration:[NSWorkspaceOpenConfiguration configuration]
          completionHandler:^(NSRunningApplication*, NSError* error) {
            // Called on a queue of AppKit's choosing; the reply takes the answer to the UI thread.
            if (!error) {
              reply.post({.opened = true});
            } else {
              const std::string reason = QString::fromNSString(error.localizedDescription).toStdString();
              reply.post({.opened = false,
                          .failure = std::make_exception_ptr(std::runtime_error(
                              "Could not open \"" + text.toStdString() + "\": " + reason))});
            }
          }];
      return answer;
    }
    return async::makeFailedFuture<bool>(
        std::runtime_error("Opening \"" + url.toStdString() + "\" needs macOS 10.15 or later"));
  }
}

void UrlLauncherMacos::registerWith() { setInstance(std::make_unique<UrlLauncherMacos>()); }

}  // namespace url_launcher
