// windows_probe COMMAND [ARGS...]: what the Windows program test reads from the system, and the
// impostors it plays. Plain Win32, no Qt; every answer is "key=value" lines on stdout.
//   manifest EXE     the manifest as the loader reads it (run level, supported systems, settings),
//                    then "xml=" and the resource's text
//   version EXE      the version resource as Explorer reads it
//   squat APPID plain|owned
//                    holds the single-instance name a start of APPID claims (with the system's
//                    default owner, or with the one a genuine start sets) and a window of its class
//                    that answers every request; says "ready", then "asked" per request
//   hold-focus       a window of its own in the foreground with the keyboard; says "ready"
//   windows IMAGE    "window=PID TITLE STATE" for each visible top-level window of a process of
//                    IMAGE, STATE "minimized" or "normal"
//   minimize IMAGE   minimizes those windows, as the user does
//   foreground       the image and process of the foreground window and of the keyboard focus
//   record FILE ARG  writes ARG to FILE (whole, or not at all): a stand-in for a browser
#include <windows.h>

#include <objbase.h>
#include <sddl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                      nullptr);
  return out;
}

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

int manifest(const wchar_t* exe) {
  ACTCTXW request{};
  request.cbSize = sizeof(request);
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = exe;
  request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
  const HANDLE context = CreateActCtxW(&request);
  if (context == INVALID_HANDLE_VALUE) {
    say("error=the loader refuses the manifest (" + std::to_string(GetLastError()) + ")");
    return 1;
  }
  ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level{};
  SIZE_T written = 0;
  if (QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &level, sizeof(level),
                   &written)) {
    static const char* const names[] = {"unspecified", "asInvoker", "highestAvailable",
                                        "requireAdministrator"};
    const auto index = static_cast<unsigned>(level.RunLevel);
    say(std::string("runlevel=") + (index < 4 ? names[index] : "?"));
    say("uiaccess=" + std::to_string(level.UiAccess));
  }
  // The element's size differs between system versions (a tested-version field came later):
  // taken from what the call writes.
  std::vector<unsigned char> compat(4096);
  if (QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, compat.data(),
                   compat.size(), &written) &&
      written >= sizeof(DWORD)) {
    DWORD count = 0;
    std::memcpy(&count, compat.data(), sizeof(count));
    for (const size_t header : {size_t{8}, size_t{4}}) {
      if (count == 0 || written < header || (written - header) % count) continue;
      const size_t stride = (written - header) / count;
      if (stride != 32 && stride != 20) continue;
      for (DWORD i = 0; i < count; ++i) {
        GUID id;
        int type = 0;
        std::memcpy(&id, compat.data() + header + i * stride, sizeof(id));
        std::memcpy(&type, compat.data() + header + i * stride + sizeof(GUID), sizeof(type));
        if (type != ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) continue;
        wchar_t text[64];
        StringFromGUID2(id, text, 64);
        say("supportedOS=" + utf8(text));
      }
      break;
    }
  }
  for (const auto& [space, key] :
       {std::pair{L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"},
        std::pair{L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"longPathAware"},
        std::pair{L"http://schemas.microsoft.com/SMI/2019/WindowsSettings", L"activeCodePage"}}) {
    wchar_t value[256] = {};
    SIZE_T length = 0;
    if (QueryActCtxSettingsW(0, context, space, key, value, 256, &length)) say(utf8(key) + "=" + utf8(value));
  }
  ReleaseActCtx(context);

  const HMODULE module =
      LoadLibraryExW(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  const HRSRC found =
      module ? FindResourceW(module, CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST) : nullptr;
  const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  if (!loaded) {
    say("error=no manifest resource");
    return 1;
  }
  say("xml=" + std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found)));
  return 0;
}

int version(const wchar_t* exe) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe, &ignored);
  std::vector<unsigned char> data(size);
  if (!size || !GetFileVersionInfoW(exe, 0, size, data.data())) {
    say("error=no version resource");
    return 1;
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
    say("fixed=" + std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
        std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
        std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
        std::to_string(LOWORD(fixed->dwFileVersionLS)));
  }
  for (const wchar_t* key : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                             L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
    wchar_t* value = nullptr;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + key;
    if (VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) && value)
      say(utf8(key) + "=" + utf8(value));
  }
  return 0;
}

UINT activateMessage = 0;

LRESULT CALLBACK squatterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == activateMessage && activateMessage) {
    say("asked");
    return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int loop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

std::wstring currentUserSid() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  std::vector<unsigned char> buffer(256);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &size);
  CloseHandle(token);
  LPWSTR text = nullptr;
  ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text);
  std::wstring result = text ? text : L"";
  LocalFree(text);
  return result;
}

// What an impostor of the same user can do: the name a start claims, and a window of the class.
int squat(const std::wstring& appId, bool owned) {
  activateMessage = RegisterWindowMessageW((appId + L".Activate").c_str());
  // "owned": with the owner and access list a genuine start gives it, as a determined impostor would.
  const std::wstring user = currentUserSid();
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (owned)
    ConvertStringSecurityDescriptorToSecurityDescriptorW(
        (L"O:" + user + L"D:P(A;;GA;;;" + user + L")").c_str(), SDDL_REVISION_1, &descriptor, nullptr);
  SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
  const HANDLE mutex =
      CreateMutexW(&attributes, FALSE, (L"Local\\" + appId + L".SingleInstance." + user).c_str());
  if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) {
    say("error=the name is taken");
    return 1;
  }
  const std::wstring className = appId + L".Instance";
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &squatterProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className.c_str();
  RegisterClassW(&windowClass);
  if (!CreateWindowExW(0, className.c_str(), nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                       windowClass.hInstance, nullptr)) {
    say("error=no window");
    return 1;
  }
  say("ready");
  return loop();
}

int holdFocus() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"windows_probe.focus";
  RegisterClassW(&windowClass);
  const HWND window =
      CreateWindowExW(0, windowClass.lpszClassName, L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                      0, 1280, 1024, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window) return 1;
  SetForegroundWindow(window);
  SetFocus(window);
  // Ready once the system has made it the foreground window.
  for (int i = 0; i < 500; ++i) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (GetForegroundWindow() == window) {
      say("ready");
      return loop();
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  say("error=never the foreground window");
  return 1;
}

std::wstring imageOf(DWORD processId) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return L"?";
  wchar_t path[MAX_PATH * 4];
  DWORD length = MAX_PATH * 4;
  const bool ok = QueryFullProcessImageNameW(process, 0, path, &length);
  CloseHandle(process);
  if (!ok) return L"?";
  const std::wstring full(path, length);
  return full.substr(full.find_last_of(L"\\/") + 1);
}

std::string describe(HWND window) {
  if (!window) return "none";
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  return utf8(imageOf(processId)) + " " + std::to_string(processId);
}

int windows(const std::wstring& image, bool minimize) {
  struct Query {
    std::wstring image;
    bool minimize;
  } query{image, minimize};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        const auto& wanted = reinterpret_cast<Query*>(data)->image;
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) ||
            _wcsicmp(imageOf(processId).c_str(), wanted.c_str()))
          return TRUE;
        if (reinterpret_cast<Query*>(data)->minimize) ShowWindow(window, SW_MINIMIZE);
        wchar_t title[256] = {};
        InternalGetWindowText(window, title, 256);  // sends nothing to a busy window
        say("window=" + std::to_string(processId) + " " + utf8(title) +
            (IsIconic(window) ? " minimized" : " normal"));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&query));
  return 0;
}

int foreground() {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  GetGUIThreadInfo(0, &info);
  say("foreground=" + describe(GetForegroundWindow()));
  say("focus=" + describe(info.hwndFocus));
  return 0;
}

int record(const std::wstring& file, const std::wstring& argument) {
  const std::wstring partial = file + L".partial";
  FILE* out = _wfopen(partial.c_str(), L"wb");
  if (!out) return 1;
  const std::string text = utf8(argument);
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fclose(out) != 0 || !written) return 1;
  return MoveFileExW(partial.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"manifest" && argc == 3) return manifest(argv[2]);
  if (command == L"version" && argc == 3) return version(argv[2]);
  if (command == L"squat" && argc == 4) return squat(argv[2], std::wstring(argv[3]) == L"owned");
  if (command == L"hold-focus") return holdFocus();
  if (command == L"windows" && argc == 3) return windows(argv[2], false);
  if (command == L"minimize" && argc == 3) return windows(argv[2], true);
  if (command == L"foreground") return foreground();
  if (command == L"record" && argc == 4) return record(argv[2], argv[3]);
  std::fputs(
      "usage: windows_probe manifest|version EXE | squat APPID plain|owned | hold-focus | windows|minimize "
      "IMAGE | foreground | record FILE ARG\n",
      stderr);
  return 2;
}
