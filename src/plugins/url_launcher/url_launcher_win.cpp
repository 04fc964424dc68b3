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
        // NOASYNC: the shell finishes its work (a DDE conversation, a handler's own thread) before
        // the call returns, as this thread ends right after. The shell's own error messages stay:
        // the window says nothing of a failed open, and a browser removed or blocked by policy is
        // best explained in the system's words. No foreground right is handed out: the browser
        // this starts has it from this, the foreground, process.
        SHELLEXECUTEINFOW info{.cbSize = sizeof(SHELLEXECUTEINFOW),
                               .fMask = SEE_MASK_NOASYNC,
                               .lpFile = target.c_str(),
                               .nShow = SW_SHOWNORMAL};
        const bool opened = ShellExecuteExW(&info);
        const DWORD error = opened ? ERROR_SUCCESS : GetLastError();
        if (SUCCEEDED(com)) CoUninitialize();
        if (opened) return LaunchOutcome{.opened = true};
        // No handler, or the user closed the shell's question: not opened, and no fault.
        if (error == ERROR_NO_ASSOCIATION || error == ERROR_CANCELLED ||
            reinterpret_cast<INT_PTR>(info.hInstApp) == SE_ERR_NOASSOC)
          return LaunchOutcome{.opened = false};
        return LaunchOutcome{.opened = false,
                             .failure = std::make_exception_ptr(std::runtime_error(
                                 "Could not open \"" + text.toStdString() +
                                 "\": ShellExecuteEx failed with error " + std::to_string(error)))};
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
