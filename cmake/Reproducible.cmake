# Builds that give the same bytes wherever and whenever they run: no build or source folder in
# an object (file names in assertions, debug information, Qt's generated moc and rcc sources,
# which are compiled with the same flags) and no link time stamp in a PE file. The time stamps
# that remain (rcc's, the compiler's __DATE__, CPack's) come from SOURCE_DATE_EPOCH, which
# scripts/release sets from the commit.
include_guard(GLOBAL)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  # The later map wins where both match: the build folder may lie inside the source folder.
  add_compile_options(
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
endif()
if(WIN32 AND MINGW)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
