# ZELVAR_SANITIZE=ON builds everything (program, toolkit, tests, tools) with AddressSanitizer,
# UndefinedBehaviorSanitizer and, through ASan, LeakSanitizer. scripts/sanitize uses it.
option(ZELVAR_SANITIZE "Build with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer" OFF)

if(ZELVAR_SANITIZE)
  if(MSVC)
    message(FATAL_ERROR "ZELVAR_SANITIZE needs GCC or Clang")
  endif()
  # Any undefined behaviour is an error; frame pointers give the leak reports whole stacks.
  set(_zelvar_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${_zelvar_sanitize_flags})
  add_link_options(-fsanitize=address,undefined)
endif()
