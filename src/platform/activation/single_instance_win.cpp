#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "identity/app_identity.h"
#include "platform/activation/single_instance.h"

// Windows: the first start of the user's session owns a named mutex and a hidden message window;
// a later start finds that window, checks that it is this user's and this program's, passes its
// process alone the right to come to the front and asks it to. A window that fails the check is
// passed over (and named on stderr): another user's process, or another program that made a
// window of the class, cannot keep a start from showing its window. A process of the same user
// can: it may do anything this program may, including making a genuine start of it.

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

// One line on stderr (when there is one) and in the debugger's output.
void report(const std::wstring& line) {
  const std::wstring text = L"zelvar: " + line + L"\n";
  OutputDebugStringW(text.c_str());
  std::fputs(QString::fromStdWString(text).toUtf8().constData(), stderr);
  std::fflush(stderr);
}

// Closes a kernel handle when it goes out of scope.
struct Handle {
  HANDLE value = nullptr;
  explicit Handle(HANDLE h) : value(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  ~Handle() {
    if (value) CloseHandle(value);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  explicit operator bool() const { return value != nullptr; }
};

// The user a process runs as (its token's user SID); empty when it cannot be read.
std::vector<BYTE> userOf(HANDLE process) {
  HANDLE rawToken = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &rawToken)) return {};
  const Handle token(rawToken);
  DWORD size = 0;
  GetTokenInformation(token.value, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (size == 0 || !GetTokenInformation(token.value, TokenUser, buffer.data(), size, &size)) return {};
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  if (!IsValidSid(sid)) return {};
  const auto* bytes = static_cast<const BYTE*>(sid);
  return {bytes, bytes + GetLengthSid(sid)};
}

const std::vector<BYTE>& currentUser() {
  static const std::vector<BYTE> user = userOf(GetCurrentProcess());
  return user;
}

std::wstring sidText(const std::vector<BYTE>& sid) {
  LPWSTR text = nullptr;
  if (sid.empty() || !ConvertSidToStringSidW(const_cast<BYTE*>(sid.data()), &text)) return {};
  std::wstring result(text);
  LocalFree(text);
  return result;
}

// The file a process runs (its volume and file index, which no spelling of the path changes).
struct FileId {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> executableOf(HANDLE process) {
  std::wstring path(32768, L'\0');
  DWORD length = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process, 0, path.data(), &length)) return std::nullopt;
  path.resize(length);
  const Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file || !GetFileInformationByHandle(file.value, &info)) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

enum class Partner { genuine, otherUser, otherProgram, unreadable };

// Whether `window`'s process is a start of this program by this user.
Partner check(HWND window, DWORD& processId) {
  processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == 0) return Partner::unreadable;
  const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  // Another user's processes are closed to this one as a rule.
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED ? Partner::otherUser : Partner::unreadable;
  const std::vector<BYTE> user = userOf(process.value);
  if (user.empty()) return GetLastError() == ERROR_ACCESS_DENIED ? Partner::otherUser : Partner::unreadable;
  if (currentUser().empty() || user != currentUser()) return Partner::otherUser;
  static const std::optional<FileId> ours = executableOf(GetCurrentProcess());
  const std::optional<FileId> theirs = executableOf(process.value);
  if (!ours || !theirs) return Partner::unreadable;
  return *ours == *theirs ? Partner::genuine : Partner::otherProgram;
}

const wchar_t* reason(Partner partner) {
  switch (partner) {
    case Partner::otherUser:
      return L"belongs to another user";
    case Partner::otherProgram:
      return L"belongs to another program";
    case Partner::genuine:
    case Partner::unreadable:
      break;
  }
  return L"could not be checked";
}

// Whether this user owns the mutex, as a genuine start makes it (another user cannot give it
// this user as its owner).
bool ownedByCurrentUser(HANDLE object) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return false;
  const std::vector<BYTE>& user = currentUser();
  const bool ours = owner && !user.empty() && EqualSid(owner, const_cast<BYTE*>(user.data()));
  LocalFree(descriptor);
  return ours;
}

}  // namespace

// This start's hold on the user's single-instance name, and its window once it is the first.
struct SingleInstance::Claim {
  HANDLE mutex = nullptr;
  bool first = false;
  HWND window = nullptr;
  std::wstring windowClass = name(".Instance");

  // Claims the session's name: `first` when this start made the mutex, else `mutex` is this
  // user's first start's; without a mutex this start is alone.
  void take() {
    const std::wstring user = sidText(currentUser());
    if (user.empty()) {
      report(L"cannot read this process's user; this start opens a window of its own");
      return;
    }
    // "Local\": one per user session, as the window is; the user in the name and alone in its
    // access list, so that another user's start in the same session (Run as) is not taken for one.
    const std::wstring security = L"O:" + user + L"D:P(A;;GA;;;" + user + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(security.c_str(), SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
      report(L"cannot describe the single instance's access; this start opens a window of its own");
      return;
    }
    SECURITY_ATTRIBUTES attributes{
        .nLength = sizeof(SECURITY_ATTRIBUTES), .lpSecurityDescriptor = descriptor, .bInheritHandle = FALSE};
    mutex = CreateMutexW(&attributes, FALSE, (L"Local\\" + name(".SingleInstance.") + user).c_str());
    const DWORD error = GetLastError();
    LocalFree(descriptor);
    if (!mutex) {
      // Access denied: another user made it; a wrong type: some program made something else.
      report(L"cannot claim the single instance (error " + std::to_wstring(error) +
             L"); this start opens a window of its own");
      return;
    }
    first = error != ERROR_ALREADY_EXISTS;
    if (!first && !ownedByCurrentUser(mutex)) {
      report(
          L"the single instance's name is held by another user or program; this start opens a window of its "
          L"own");
      release();
    }
  }

  void release() {
    if (mutex) CloseHandle(mutex);
    mutex = nullptr;
    first = false;
  }

  // Asks the first start's window to come forward: secondary once it did, alone when no
  // genuine window answered within the bound.
  Role askFirst() const {
    std::vector<HWND> passedOver;
    for (DWORD waited = 0; waited <= firstWindowWaitMs; waited += pollMs) {
      // Every window of the class, the genuine first start's among them.
      for (HWND candidate = nullptr;
           (candidate = FindWindowExW(HWND_MESSAGE, candidate, windowClass.c_str(), nullptr));) {
        if (std::find(passedOver.begin(), passedOver.end(), candidate) != passedOver.end()) continue;
        DWORD processId = 0;
        const Partner partner = check(candidate, processId);
        if (partner != Partner::genuine) {
          passedOver.push_back(candidate);
          report(L"passing over the running window of process " + std::to_wstring(processId) + L": it " +
                 reason(partner));
          continue;
        }
        // This start was the user's; the first may take the foreground only if given the
        // right, and no other process gets it.
        AllowSetForegroundWindow(processId);
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(candidate, activateMessage(), 0, 0, SMTO_ABORTIFHUNG, answerWaitMs,
                                &answer) &&
            answer == 1)
          return Role::secondary;
        report(L"the running start (process " + std::to_wstring(processId) + L") did not answer");
        return Role::alone;
      }
      Sleep(pollMs);
    }
    return Role::alone;
  }

  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      // The owner goes in with the window, before any message of a later start can reach it.
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == activateMessage()) {
      auto* owner = reinterpret_cast<SingleInstance*>(GetWindowLongPtrW(window, GWLP_USERDATA));
      if (!owner) return 0;
      // The later start may end now; the right it passed lasts until the window takes it.
      ReplyMessage(1);
      emit owner->activationRequested(QString());
      return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
};

SingleInstance::SingleInstance() : claim_(std::make_shared<Claim>()) { claim_->take(); }

SingleInstance::~SingleInstance() {
  if (claim_->window) DestroyWindow(claim_->window);
  claim_->release();
}

SingleInstance::Role SingleInstance::settle() {
  if (!claim_->mutex) return Role::alone;
  if (!claim_->first) {
    if (claim_->askFirst() == Role::secondary) return Role::secondary;
    // The first start may have ended meanwhile, leaving the name to this one; else it is stuck,
    // gone without its window, or only impostors answered: better a second window than none.
    claim_->release();
    claim_->take();
    if (!claim_->first) {
      report(L"no running start of this program answered; this start opens a window of its own");
      claim_->release();
      return Role::alone;
    }
  }
  const HINSTANCE module = GetModuleHandleW(nullptr);
  const WNDCLASSW windowClass{
      .lpfnWndProc = &Claim::windowProc, .hInstance = module, .lpszClassName = claim_->windowClass.c_str()};
  RegisterClassW(&windowClass);
  // A message-only window: never shown, found by its class. Made on this (the UI) thread, so
  // Qt's event loop delivers its messages.
  claim_->window = CreateWindowExW(0, claim_->windowClass.c_str(), nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                   nullptr, module, this);
  if (claim_->window) return Role::primary;
  // Holding the name with no window to find would make every later start wait out the bound.
  report(L"cannot make the single instance's window (error " + std::to_wstring(GetLastError()) +
         L"); this start is alone");
  claim_->release();
  return Role::alone;
}

}  // namespace zelvar::host
