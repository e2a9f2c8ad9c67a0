# Man pages and changelogs are installed compressed, as Debian wants them.
find_program(GZIP gzip REQUIRED)

# glass_install_gzipped(FILE <file> DESTINATION <folder> COMPONENT <component> [RENAME <name>])
# installs <file> compressed as Debian wants it (gzip -9n: no name, no time).
function(glass_install_gzipped)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "FILE;DESTINATION;COMPONENT;RENAME;TARGET" "")
  get_filename_component(name "${arg_FILE}" NAME)
  if(arg_RENAME)
    set(name ${arg_RENAME})
  endif()
  string(MD5 id "${arg_FILE}${arg_DESTINATION}")
  set(out ${PROJECT_BINARY_DIR}/gzipped/${id}/${name}.gz)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/gzipped/${id}
    COMMAND ${GZIP} -9n -c ${arg_FILE} > ${out}
    DEPENDS ${arg_FILE}
    VERBATIM)
  add_custom_target(gzip_${id} ALL DEPENDS ${out})
  if(arg_TARGET)
    add_dependencies(gzip_${id} ${arg_TARGET})
  endif()
  install(FILES ${out} DESTINATION ${arg_DESTINATION} COMPONENT ${arg_COMPONENT})
endfunction()
