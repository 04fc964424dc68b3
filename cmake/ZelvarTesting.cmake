# zelvar_add_test(NAME name SOURCES ... LIBS ... [GUI] [XVFB] [ENV VAR=value...])
# A GoogleTest executable registered with CTest. GUI suites get a QApplication and run on
# Qt's offscreen platform; XVFB ones get a real X server of their own through tests/support/xvfb_run.sh.
function(zelvar_add_test)
  cmake_parse_arguments(T "GUI;XVFB" "NAME" "SOURCES;LIBS;ENV" ${ARGN})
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
