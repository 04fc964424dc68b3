#include <windows.h>

#include <QString>

#include "identity/app_identity.h"
#include "platform/activation/single_instance.h"

// Windows: the first start of the session owns a named mutex and a hidden message window; a
// later start finds the window, passes it the right to come to the front and asks for it.

namespace zelvar::host {
namespace {

// A first start that has the mutex but no window yet gets this long to make it.
constexpr DWORD firstWindowWaitMs = 5000;
constexpr DWORD pollMs = 25;
constexpr UINT answerWaitMs = 2000;

std::wstring name(const char* suffix) {
  return QString::fromUtf8(identity::appId).append(QLatin1String(suffix)).toStdWString();
}

UINT activateMessage() {
  static const UINT message = RegisterWindowMessageW(name(".Activate").c_str());
  return message;
}

}  // namespace

struct SingleInstance::Claim {
  HANDLE mutex = nullptr;
  bool first = false;
  HWND window = nullptr;
  std::wstring windowClass = name(".Instance");

  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == activateMessage()) {
      auto* owner = reinterpret_cast<SingleInstance*>(GetWindowLongPtrW(window, GWLP_USERDATA));
      if (owner) emit owner->activationRequested(QString());
      return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
};

SingleInstance::SingleInstance() : claim_(std::make_shared<Claim>()) {
  // "Local\": one per user session, as the window is.
  claim_->mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + name(".SingleInstance")).c_str());
  claim_->first = claim_->mutex && GetLastError() != ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance() {
  if (claim_->window) DestroyWindow(claim_->window);
  if (claim_->mutex) CloseHandle(claim_->mutex);
}

SingleInstance::Role SingleInstance::settle() {
  const HINSTANCE module = GetModuleHandleW(nullptr);
  if (!claim_->mutex) return Role::alone;
  if (claim_->first) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &Claim::windowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = claim_->windowClass.c_str();
    RegisterClassW(&windowClass);
    // A message-only window: never shown, found by its class alone. Made on this (the UI)
    // thread, so Qt's event loop delivers its messages.
    claim_->window = CreateWindowExW(0, claim_->windowClass.c_str(), nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                     nullptr, module, nullptr);
    if (!claim_->window) return Role::alone;
    SetWindowLongPtrW(claim_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return Role::primary;
  }
  for (DWORD waited = 0; waited <= firstWindowWaitMs; waited += pollMs) {
    if (HWND first = FindWindowExW(HWND_MESSAGE, nullptr, claim_->windowClass.c_str(), nullptr)) {
      DWORD firstProcess = 0;
      GetWindowThreadProcessId(first, &firstProcess);
      // This start was the user's; the first may take the foreground only if given the right.
      AllowSetForegroundWindow(firstProcess);
      DWORD_PTR answer = 0;
      if (SendMessageTimeoutW(first, activateMessage(), 0, 0, SMTO_ABORTIFHUNG, answerWaitMs, &answer) &&
          answer == 1) {
        return Role::secondary;
      }
      break;
    }
    Sleep(pollMs);
  }
  // The first start is stuck or gone without its window: better a second window than none.
  return Role::alone;
}

}  // namespace zelvar::host
