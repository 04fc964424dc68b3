# Warning flags for the project's own targets; third-party code is left alone.
function(zelvar_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive-)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
      # Options structs are filled with designated initialisers that leave the rest at defaults.
      -Wno-missing-field-initializers)
  endif()
endfunction()
