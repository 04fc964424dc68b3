#include "plugins/url_launcher/url_launcher_win.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <windows.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include <QUrl>

#include "plugins/url_launcher/launch_address.h"
#include "plugins/url_launcher/launch_queue.h"
#include "plugins/url_launcher/pending_launch.h"

namespace url_launcher {

UrlLauncherWindows::UrlLauncherWindows(std::chrono::milliseconds launchTimeout)
    : UrlLauncherPlatform(token()), launchTimeout_(launchTimeout) {}

async::Future<bool> UrlLauncherWindows::canLaunch(const QString& url) {
  try {
    const std::wstring scheme = parseLaunchAddress(url).scheme().toStdWString();
    DWORD length = 0;
    // Without a buffer a found command answers S_FALSE and its length.
    const HRESULT found =
        AssocQueryStringW(ASSOCF_IS_PROTOCOL, ASSOCSTR_COMMAND, scheme.c_str(), nullptr, nullptr, &length);
    return async::makeReadyFuture(SUCCEEDED(found) && length > 0);
  } catch (...) {
    return async::makeFailedFuture<bool>(std::current_exception());
  }
}

async::Future<bool> UrlLauncherWindows::launch(const QString& url, LaunchMode) {
  std::wstring target;
  try {
    target = parseLaunchAddress(url).toString(QUrl::FullyEncoded).toStdWString();
  } catch (...) {
    return async::makeFailedFuture<bool>(std::current_exception());
  }
  try {
    auto* request = new PendingLaunch(url, launchTimeout_);
    auto answer = request->future();
    try {
      const std::string key = QString::fromStdWString(target).toStdString();
      workers_.run(key, request->reply(), [target = std::move(target), text = url] {
        // Handlers may be shell extensions, which need COM on the calling thread.
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        // Lets the opened application bring its window to the front, as the user asked.
        AllowSetForegroundWindow(ASFW_ANY);
        const auto code = reinterpret_cast<INT_PTR>(
            ShellExecuteW(nullptr, nullptr, target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
        if (SUCCEEDED(com)) CoUninitialize();
        if (code > 32) return LaunchOutcome{.opened = true};
        if (code == SE_ERR_NOASSOC) return LaunchOutcome{.opened = false};
        return LaunchOutcome{.opened = false,
                             .failure = std::make_exception_ptr(std::runtime_error(
                                 "Could not open \"" + text.toStdString() +
                                 "\": ShellExecute failed with code " + std::to_string(code)))};
      });
    } catch (...) {  // no thread to be had
      request->settle(false, std::current_exception());
    }
    return answer;
  } catch (...) {
    return async::makeFailedFuture<bool>(std::current_exception());
  }
}

void UrlLauncherWindows::registerWith() { setInstance(std::make_unique<UrlLauncherWindows>()); }

}  // namespace url_launcher
