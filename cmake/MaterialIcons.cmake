# material_compile_icon(<svg> <out>)
# Adds the build step that compiles one SVG icon into the path drawing the program draws.
function(material_compile_icon svg out)
  # Ninja makes an output's folder itself; Makefiles and the other generators do not.
  cmake_path(GET out PARENT_PATH out_dir)
  add_custom_command(OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_dir}"
    COMMAND icon_compile "${svg}" "${out}"
    DEPENDS icon_compile "${svg}"
    COMMENT "Compiling the icon ${svg}"
    VERBATIM)
endfunction()

# material_add_icons(<target> ICONS name...)
# Compiles the named outlined icons of the Material icon set (npm @material-design-icons/svg,
# installed by scripts/setup) and embeds them into <target> as
# :/material/icons/outlined/<name>.vicon, uncompressed, so drawing one reads it in place.
function(material_add_icons target)
  cmake_parse_arguments(I "" "" "ICONS" ${ARGN})
  set(dir "${ZELVAR_NODE_MODULES}/@material-design-icons/svg/outlined")
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_icons")
  set(files "")
  foreach(name IN LISTS I_ICONS)
    set(svg "${dir}/${name}.svg")
    if(NOT EXISTS "${svg}")
      message(FATAL_ERROR "Material icon '${name}' not found at ${svg}. Run scripts/setup (npm ci) first.")
    endif()
    material_compile_icon("${svg}" "${out_dir}/${name}.vicon")
    list(APPEND files "${out_dir}/${name}.vicon")
  endforeach()
  qt_add_resources(${target} "${target}_icons" PREFIX "/material/icons/outlined" BASE "${out_dir}"
    OPTIONS -no-compress FILES ${files})
endfunction()
