# velmora_add_glass(TARGET <target> MANIFEST <file> [JOBS <n>])
#
# Makes the glasses that the manifest lists with glassgen build, into
# ${CMAKE_CURRENT_BINARY_DIR}/velmora_glass/<target>, adds the C sources and
# headers among them to <target> and puts their folders on its include path.
# The glasses are made again when the manifest, a recipe file, an SVG file a
# recipe names, or glassgen changes; glassgen itself remakes only the glasses
# that are out of date. Binary outputs are made as well; the paths of all
# outputs are added to the variable <target>_VELMORA_GLASS_FILES. A target
# may take several manifests.
function(velmora_add_glass)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;MANIFEST;JOBS" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velmora_add_glass: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TARGET OR NOT arg_MANIFEST)
    message(FATAL_ERROR "velmora_add_glass: give TARGET <target> and MANIFEST <file>")
  endif()
  if(NOT TARGET ${arg_TARGET})
    message(FATAL_ERROR "velmora_add_glass: '${arg_TARGET}' is not a target")
  endif()
  if(TARGET velmora::glassgen)
    set(tool velmora::glassgen)
  elseif(TARGET glassgen)
    set(tool glassgen)
  else()
    message(FATAL_ERROR "velmora_add_glass: no glassgen target; find_package(VelmoraGlass) first")
  endif()

  get_filename_component(manifest "${arg_MANIFEST}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(manifest_dir "${manifest}" DIRECTORY)
  if(NOT EXISTS "${manifest}")
    message(FATAL_ERROR "velmora_add_glass: no manifest '${manifest}'")
  endif()
  file(READ "${manifest}" manifest_text)
  # What the glasses are made from is read here, so CMake reads it again when
  # one of these files changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${manifest}")
  string(JSON count ERROR_VARIABLE problem LENGTH "${manifest_text}" glasses)
  if(problem)
    message(FATAL_ERROR "velmora_add_glass: manifest '${manifest}': ${problem}")
  endif()

  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/velmora_glass/${arg_TARGET}")
  set(inputs "${manifest}")
  set(outputs)
  set(sources)
  set(include_dirs)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON output ERROR_VARIABLE problem GET "${manifest_text}" glasses ${i} output)
      if(problem)
        message(FATAL_ERROR "velmora_add_glass: manifest '${manifest}', glass ${i}: no \"output\"")
      endif()
      string(JSON recipe_type ERROR_VARIABLE problem TYPE "${manifest_text}" glasses ${i} recipe)
      set(recipe_text)
      set(recipe_dir "${manifest_dir}")
      if(recipe_type STREQUAL "STRING")
        string(JSON recipe GET "${manifest_text}" glasses ${i} recipe)
        get_filename_component(recipe "${recipe}" ABSOLUTE BASE_DIR "${manifest_dir}")
        list(APPEND inputs "${recipe}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${recipe}")
        get_filename_component(recipe_dir "${recipe}" DIRECTORY)
        if(EXISTS "${recipe}")
          file(READ "${recipe}" recipe_text)
        endif()
      elseif(recipe_type STREQUAL "OBJECT")
        string(JSON recipe_text GET "${manifest_text}" glasses ${i} recipe)
      endif()
      if(recipe_text)
        string(JSON shape ERROR_VARIABLE problem GET "${recipe_text}" shape)
        if(shape STREQUAL "svg")
          string(JSON svg ERROR_VARIABLE problem GET "${recipe_text}" file)
          if(NOT problem)
            get_filename_component(svg "${svg}" ABSOLUTE BASE_DIR "${recipe_dir}")
            list(APPEND inputs "${svg}")
          endif()
        endif()
      endif()

      get_filename_component(output "${output}" ABSOLUTE BASE_DIR "${out_dir}")
      list(APPEND outputs "${output}")
      if(output MATCHES "\\.[cC]$")
        string(REGEX REPLACE "\\.[cC]$" ".h" header "${output}")
        list(APPEND outputs "${header}")
        list(APPEND sources "${output}" "${header}")
        get_filename_component(header_dir "${header}" DIRECTORY)
        list(APPEND include_dirs "${header_dir}")
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES include_dirs)

  set(jobs)
  if(arg_JOBS)
    set(jobs -j ${arg_JOBS})
  endif()
  # glassgen rewrites only the outdated outputs, so the others keep their
  # times; the stamp tells the build system that the step ran.
  # A target may take several manifests; each has its own step.
  string(MD5 manifest_id "${manifest}")
  string(SUBSTRING "${manifest_id}" 0 8 manifest_id)
  set(stamp "${out_dir}/.velmora_glass_${manifest_id}.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    BYPRODUCTS ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out_dir}"
    COMMAND ${tool} build "${manifest}" --out-dir "${out_dir}" ${jobs}
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${inputs} ${tool}
    COMMENT "Making the glasses of ${arg_MANIFEST}"
    VERBATIM)
  add_custom_target(${arg_TARGET}_velmora_glass_${manifest_id} DEPENDS "${stamp}")
  add_dependencies(${arg_TARGET} ${arg_TARGET}_velmora_glass_${manifest_id})
  if(sources)
    target_sources(${arg_TARGET} PRIVATE ${sources})
  endif()
  if(include_dirs)
    target_include_directories(${arg_TARGET} PUBLIC ${include_dirs})
  endif()
  set(${arg_TARGET}_VELMORA_GLASS_FILES ${${arg_TARGET}_VELMORA_GLASS_FILES} ${outputs} PARENT_SCOPE)
endfunction()
