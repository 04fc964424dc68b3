# zelvar_add_test(NAME name SOURCES ... LIBS ... [GUI] [XVFB] [ENV VAR=value...])
# A GoogleTest executable registered with CTest. GUI suites get a QApplication and run on
# Qt's offscreen platform; XVFB ones get a real X server of their own through tests/support/xvfb_run.sh.
#
# Suites that a Windows build leaves out, each with its reason; the configure log names them.
set(ZELVAR_NOT_ON_WINDOWS
  "icon_compile_tests: it checks a build-time tool against QtSvg, which only the build machine has"
  "icon_render_test: it checks a build-time tool, which runs on the build machine only"
  "zelvar_scheme_tool_tests: it runs the developer tool through POSIX process calls (its parser is zelvar_scheme_seed_tests')")

function(zelvar_add_test)
  cmake_parse_arguments(T "GUI;XVFB" "NAME" "SOURCES;LIBS;ENV" ${ARGN})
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
  if(T_XVFB)
    find_program(XVFB Xvfb REQUIRED)
    add_test(NAME ${T_NAME}
      COMMAND bash "${PROJECT_SOURCE_DIR}/tests/support/xvfb_run.sh" $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=xcb;${env}" TIMEOUT 300)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${env}" TIMEOUT 300)
  endif()
endfunction()
