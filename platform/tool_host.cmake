# The system seam of make-wrapper: the one library of the tool that knows which system it runs on,
# and which, like the wrapper's runtime seam, uses nothing of ours. Included by generator/, which
# is also a project of its own.
if(WIN32)
  set(tool_host_system windows)
else()
  set(tool_host_system posix)
endif()
set(tool_host_sources ${CMAKE_CURRENT_LIST_DIR}/tool_host.h
                      ${CMAKE_CURRENT_LIST_DIR}/tool_host_${tool_host_system}.cpp)
add_library(qn_tool_host STATIC ${tool_host_sources})
qn_target_defaults(qn_tool_host)
target_include_directories(qn_tool_host PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)

# Its sources include no header of ours outside platform/, checked as the runtime seam's are.
get_filename_component(tool_host_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
list(JOIN tool_host_sources "$<SEMICOLON>" tool_host_source_list)
set(tool_host_checked ${CMAKE_CURRENT_BINARY_DIR}/tool_host_includes.checked)
add_custom_command(
  OUTPUT ${tool_host_checked}
  COMMAND ${CMAKE_COMMAND} -DROOT=${tool_host_root} "-DSOURCES=${tool_host_source_list}"
          -P ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${tool_host_checked}
  DEPENDS ${tool_host_sources} ${CMAKE_CURRENT_LIST_DIR}/check_includes.cmake
  COMMENT "Checking that make-wrapper's system seam includes nothing of ours"
  VERBATIM)
add_custom_target(qn_tool_host_includes DEPENDS ${tool_host_checked})
add_dependencies(qn_tool_host qn_tool_host_includes)
