#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace plugins {

// One line of the application's plug-in list: the name the failure line shows, and the
// action that makes its implementation the active one.
struct PluginEntry {
  std::string_view name;
  void (*registerWith)();
};

// Runs every entry's registration in order, each under its own guard: a registration that
// throws anything prints one line through `printLine` (the text ends with its newline) and the
// next entry still runs.
void registerEach(std::span<const PluginEntry> entries, std::string_view listFileName,
                  const std::function<void(std::string_view line)>& printLine) noexcept;

}  // namespace plugins
