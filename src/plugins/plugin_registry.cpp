#include "plugins/plugin_registry.h"

#include <exception>

#include "async/unhandled_error.h"

namespace plugins {

void registerEach(std::span<const PluginEntry> entries, std::string_view listFileName,
                  std::ostream& console) noexcept {
  for (const PluginEntry& entry : entries) {
    try {
      entry.registerWith();
    } catch (...) {
      try {
        console << '`' << entry.name << "` threw an error: " << async::describeError(std::current_exception())
                << ". The app may not function as expected until you remove this plugin from " << listFileName
                << std::endl;
      } catch (...) {  // a broken console must not stop the other registrations
      }
    }
  }
}

}  // namespace plugins
