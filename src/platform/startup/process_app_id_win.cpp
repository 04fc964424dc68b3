#include <windows.h>

#include <shobjidl.h>

#include <cstdio>
#include <string>

#include "platform/startup/process_app_id.h"

namespace zelvar::host {

void declareProcessAppId(const QString& id) {
  const std::wstring text = id.toStdWString();
  const HRESULT result = SetCurrentProcessExplicitAppUserModelID(text.c_str());
  if (FAILED(result)) {
    // The taskbar then groups the window by the executable's path instead.
    std::fprintf(stderr, "zelvar: cannot set the AppUserModelID (0x%08lx)\n",
                 static_cast<unsigned long>(result));
    std::fflush(stderr);
  }
}

}  // namespace zelvar::host
