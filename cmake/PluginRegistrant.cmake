# zelvar_generate_plugin_registrant(<target> LIST <plugins.json> OUTPUT_DIR <dir>)
# Reads the application's list of plug-ins and generates registerPlugins(), which runs each
# entry for this platform's build under its own guard. Adds the source to <target> and
# links the plug-ins' libraries.
function(zelvar_generate_plugin_registrant target)
  cmake_parse_arguments(R "" "LIST;OUTPUT_DIR" "" ${ARGN})
  if(APPLE)
    set(platform macos)
  elseif(WIN32)
    set(platform windows)
  else()
    set(platform linux)
  endif()

  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${R_LIST}")
  file(READ "${R_LIST}" list_json)
  cmake_path(GET R_LIST FILENAME list_file_name)
  string(JSON count LENGTH "${list_json}" plugins)

  set(includes "")
  set(entries "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON name ERROR_VARIABLE missing GET "${list_json}" plugins ${i} ${platform} name)
      if(missing)
        string(JSON plugin GET "${list_json}" plugins ${i} name)
        message(STATUS "Plug-in ${plugin} has no ${platform} implementation; skipped")
        continue()
      endif()
      string(JSON lib GET "${list_json}" plugins ${i} ${platform} target)
      string(JSON header GET "${list_json}" plugins ${i} ${platform} header)
      string(JSON action GET "${list_json}" plugins ${i} ${platform} register)
      string(APPEND includes "#include \"${header}\"\n")
      string(APPEND entries "      {\"${name}\", &${action}},\n")
      target_link_libraries(${target} PUBLIC ${lib})
    endforeach()
  endif()

  set(out "${R_OUTPUT_DIR}/generated_plugin_registrant.cpp")
  file(CONFIGURE OUTPUT "${out}" CONTENT [=[
// Generated from @list_file_name@ at configure time; edit that list, not this file.
#include "plugins/generated_plugin_registrant.h"

#include <cstdio>
#include <string_view>

#include "plugins/plugin_registry.h"
@includes@
void registerPlugins() {
  static constexpr plugins::PluginEntry entries[] = {
@entries@  };
  // Standard output through stdio: iostream would set up its streams and locale on every start.
  plugins::registerEach(entries, "@list_file_name@", [](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  });
}
]=] @ONLY)
  target_sources(${target} PRIVATE "${out}")
endfunction()
