/*
 * Walks the plug-in list in order and turns whatever a registration throws into one line of text
 * for the caller's printer.
 */
#include "plugins/plugin_registry.h"

#include <exception>
#include <string>

#include "async/unhandled_error.h"

namespace plugins {

void registerEach(std::span<const PluginEntry> entries, std::string_view listFileName,
                  const std::function<void(std::string_view line)>& printLine) noexcept {
  for (const PluginEntry& entry : entries) {
    try {
      entry.registerWith();
    } catch (...) {
      // Building the text allocates and printLine may throw as well; an exception leaving this
      // noexcept function would end the process.
      try {
        std::string line = '`' + std::string(entry.name) + "` threw an error: ";
        line += async::describeError(std::current_exception());
        line += ". The app may not function as expected until you remove this plugin from ";
        line += listFileName;
        line += '\n';
        printLine(line);
      } catch (...) {  // a broken console must not stop the other registrations
      }
    }
  }
}

}  // namespace plugins
