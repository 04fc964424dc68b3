# ZELVAR_SANITIZE=ON builds everything (program, toolkit, tests, tools) with AddressSanitizer,
# UndefinedBehaviorSanitizer and, through ASan, LeakSanitizer. scripts/sanitize uses it.
# ZELVAR_SANITIZE=thread builds it with ThreadSanitizer instead (preset tsan), which cannot be
# combined with ASan.
set(ZELVAR_SANITIZE OFF CACHE STRING "ON: AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer; thread: ThreadSanitizer")

if(ZELVAR_SANITIZE STREQUAL "thread")
  if(MSVC)
    message(FATAL_ERROR "ZELVAR_SANITIZE=thread needs GCC or Clang")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(ZELVAR_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "ZELVAR_SANITIZE needs GCC or Clang")
  endif()
  # Any undefined behaviour is an error; frame pointers give the leak reports whole stacks.
  # float-cast-overflow is not part of "undefined" in GCC: a NaN or huge double turned into an
  # integer must be caught too.
  set(_zelvar_sanitize_flags -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow
      -fno-omit-frame-pointer)
  add_compile_options(${_zelvar_sanitize_flags})
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# ZELVAR_FUZZ=ON (Clang only, the "fuzz" preset, scripts/fuzz) builds the fuzz targets as
# libFuzzer programs, with everything of ours instrumented for coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer. Without it the same targets replay their corpora under CTest.
option(ZELVAR_FUZZ "Build the fuzz targets as libFuzzer programs (Clang)" OFF)

if(ZELVAR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZELVAR_FUZZ needs Clang (the fuzz preset sets it)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
