# zelvar_add_test(NAME name SOURCES ... LIBS ... [GUI] [XVFB] [ENV VAR=value...]
#                 [WINDOWS_CASES filter...])
# A GoogleTest executable registered with CTest. GUI suites get a QApplication and run on
# Qt's offscreen platform; XVFB ones get a real X server of their own through tests/support/xvfb_run.sh.
# WINDOWS_CASES: on Windows, one CTest test per GoogleTest filter, each in a process of its own
# (for cases that end the event loop, which Qt's Windows platform does not run again).
#
# Suites that a Windows build leaves out, each with its reason; the configure log names them.
set(ZELVAR_NOT_ON_WINDOWS
  "icon_compile_tests: it checks a build-time tool against QtSvg, which only the build machine has"
  "icon_render_test: it checks a build-time tool, which runs on the build machine only"
  "zelvar_scheme_tool_tests: it runs the developer tool through POSIX process calls (its parser is zelvar_scheme_seed_tests')")

function(zelvar_add_test)
  cmake_parse_arguments(T "GUI;XVFB" "NAME" "SOURCES;LIBS;ENV;WINDOWS_CASES" ${ARGN})
  if(WIN32)
    foreach(entry IN LISTS ZELVAR_NOT_ON_WINDOWS)
      if(entry MATCHES "^${T_NAME}: (.*)$")
        message(STATUS "Not built for Windows: ${T_NAME} (${CMAKE_MATCH_1})")
        return()
      endif()
    endforeach()
  endif()
  # Tests see a plain English locale unless they ask for another.
  set(env "LC_ALL=C.UTF-8" ${T_ENV})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(T_GUI OR T_XVFB)
    target_sources(${T_NAME} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/gui_test_main.cpp")
    target_link_libraries(${T_NAME} PRIVATE Qt6::Widgets)
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  target_include_directories(${T_NAME} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  zelvar_warnings(${T_NAME})
  if(ZELVAR_UNITY_TESTS)
    set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ON)
  endif()
  # (test name, gtest filter) pairs, the filter empty for the whole suite.
  set(runs "${T_NAME}=")
  if(WIN32 AND T_WINDOWS_CASES)
    set(runs "")
    foreach(filter IN LISTS T_WINDOWS_CASES)
      string(REGEX REPLACE "[^A-Za-z0-9_.]+" "_" suffix "${filter}")
      list(APPEND runs "${T_NAME}.${suffix}=--gtest_filter=${filter}")
    endforeach()
  endif()
  foreach(run IN LISTS runs)
    string(REGEX MATCH "^([^=]*)=(.*)$" _ "${run}")
    set(name "${CMAKE_MATCH_1}")
    set(args ${CMAKE_MATCH_2})
    if(T_XVFB)
      find_program(XVFB Xvfb REQUIRED)
      # Under Wine (ZELVAR_TEST_EMULATOR) on that X server, through Qt's Windows platform.
      add_test(NAME ${name}
        COMMAND bash "${PROJECT_SOURCE_DIR}/tests/support/xvfb_run.sh" ${ZELVAR_TEST_EMULATOR}
          $<TARGET_FILE:${T_NAME}> ${args})
      if(WIN32)
        set(platform windows)
        # Wine has one foreground window for all its programs: one such suite at a time.
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_foreground)
      else()
        set(platform xcb)
      endif()
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform};${env}" TIMEOUT 300)
    else()
      add_test(NAME ${name} COMMAND ${T_NAME} ${args})
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${env}" TIMEOUT 300)
    endif()
  endforeach()
endfunction()

# zelvar_add_fuzz_test(NAME name SOURCES ... LIBS ... CORPUS dir)
# A fuzz target (LLVMFuzzerTestOneInput) and its seed corpus. Normally a small driver feeds
# every file of the corpus through the target once, as a CTest test; with ZELVAR_FUZZ it is a
# libFuzzer program (scripts/fuzz runs it), and CTest replays the corpus through that.
function(zelvar_add_fuzz_test)
  cmake_parse_arguments(F "" "NAME;CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_include_directories(${F_NAME} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  zelvar_warnings(${F_NAME})
  if(ZELVAR_FUZZ)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    add_test(NAME ${F_NAME} COMMAND ${F_NAME} -runs=0 "${F_CORPUS}")
  else()
    target_sources(${F_NAME} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/fuzz_replay_main.cpp")
    add_test(NAME ${F_NAME} COMMAND ${F_NAME} "${F_CORPUS}")
  endif()
  set_tests_properties(${F_NAME} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" TIMEOUT 300)
endfunction()
