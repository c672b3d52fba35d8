# qn_check_seam_includes(TARGET ALLOWED SOURCES...)
# A system seam sits below everything else of ours: TARGET's build fails when one of SOURCES
# (absolute paths) includes a file of the source tree whose name begins with none of ALLOWED (a
# list of prefixes, such as "platform/"), checked whenever one of them changes.
function(qn_check_seam_includes target allowed)
  get_filename_component(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.. ABSOLUTE)
  list(JOIN ARGN "$<SEMICOLON>" source_list)
  list(JOIN allowed "$<SEMICOLON>" allowed_list)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_includes.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${root} "-DSOURCES=${source_list}" "-DALLOWED=${allowed_list}"
            -P ${root}/platform/check_includes.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${ARGN} ${root}/platform/check_includes.cmake
    COMMENT "Checking that ${target} includes nothing of ours outside ${allowed}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()
