# qn_make_wrapper(TARGET target OUTPUT path PROGRAM_NAME name LIB_DIR dir
#                 [TARGET_PROGRAM file] [EXE_DIRS dirs...] [DEPLIBS paths...] [ARCH arch] [COMPILE])
# Makes a wrapper at build time, as users make theirs, with the build's make-wrapper-for-tests
# (the tool itself, which also takes the test stand-in), and names the build step `target`. ARCH
# defaults to the Windows build's own architecture, and to the test stand-in for this machine in
# a host build. A Windows wrapper is stamped from its template, unless COMPILE asks for the
# compiled route; the stand-in's is always compiled.
function(qn_make_wrapper)
  cmake_parse_arguments(PARSE_ARGV 0 arg "COMPILE" "TARGET;OUTPUT;PROGRAM_NAME;LIB_DIR;TARGET_PROGRAM;ARCH"
                        "EXE_DIRS;DEPLIBS")
  if(NOT arg_ARCH)
    if(WIN32)
      set(arg_ARCH ${QN_WRAPPER_ARCH})
    else()
      set(arg_ARCH posix-test-stand-in)
    endif()
  endif()
  set(options --program-name ${arg_PROGRAM_NAME} --lib-dir ${arg_LIB_DIR} --arch ${arg_ARCH}
              --output ${arg_OUTPUT})
  if(arg_TARGET_PROGRAM)
    list(APPEND options --target-program ${arg_TARGET_PROGRAM})
  endif()
  if(arg_COMPILE)
    list(APPEND options --compile)
  endif()
  foreach(dir IN LISTS arg_EXE_DIRS)
    list(APPEND options --exe-dir ${dir})
  endforeach()
  foreach(deplib IN LISTS arg_DEPLIBS)
    list(APPEND options --deplib ${deplib})
  endforeach()
  get_filename_component(out_dir ${arg_OUTPUT} DIRECTORY)
  # The build's wrappers depend on nothing of the caller's environment: their Windows forms come
  # from the drives of the prefix the tests run them in, and on the host from none ("Z:" for "/").
  if(QN_WINEPREFIX)
    set(prefix ${QN_WINEPREFIX})
  else()
    set(prefix ${CMAKE_BINARY_DIR}/no-wineprefix)
  endif()
  add_custom_command(
    OUTPUT ${arg_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${CMAKE_COMMAND} -E env --unset=CXX --unset=CXXFLAGS --unset=LDFLAGS
            --unset=SOURCE_DATE_EPOCH --unset=MSYSTEM WINEPREFIX=${prefix}
            ${QN_MAKE_WRAPPER} ${options}
    DEPENDS ${QN_MAKE_WRAPPER} ${PROJECT_SOURCE_DIR}/platform/wrapper.manifest
    COMMENT "Making the wrapper ${arg_OUTPUT}"
    VERBATIM)
  add_custom_target(${arg_TARGET} ALL DEPENDS ${arg_OUTPUT})
  add_dependencies(${arg_TARGET} ${QN_TOOL_TARGET})
endfunction()
