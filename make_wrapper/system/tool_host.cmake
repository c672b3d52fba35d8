# The system seam of make-wrapper: the one library of the tool that knows which system it runs on,
# and which, like the wrapper's runtime seam, uses nothing of ours. Included by
# make_wrapper/CMakeLists.txt, which is also a project of its own.
if(WIN32)
  set(tool_host_system windows)
else()
  set(tool_host_system posix)
endif()
set(tool_host_sources ${CMAKE_CURRENT_LIST_DIR}/tool_host.h
                      ${CMAKE_CURRENT_LIST_DIR}/tool_host_${tool_host_system}.cpp)
add_library(qn_tool_host STATIC ${tool_host_sources})
qn_target_defaults(qn_tool_host)
target_include_directories(qn_tool_host PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..)

# Its sources include no header of ours outside its own folder, as the runtime seam's include none
# outside platform/.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/seam_includes.cmake)
qn_check_seam_includes(qn_tool_host "make_wrapper/system/" ${tool_host_sources})
