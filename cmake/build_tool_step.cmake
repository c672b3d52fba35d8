# cmake -DQN_MAKE=MAKE -DQN_BINARY=DIR -P build_tool_step.cmake
# Builds a cross build's make-wrapper for the build machine (CMakeLists.txt) from a build of make:
# with that make, in its jobs, where the directory is a build for make, and otherwise (another
# build of the tree configured it first, with another generator) as that generator builds.
if(EXISTS ${QN_BINARY}/Makefile)
  execute_process(COMMAND ${QN_MAKE} -C ${QN_BINARY} COMMAND_ERROR_IS_FATAL ANY)
else()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${QN_BINARY} COMMAND_ERROR_IS_FATAL ANY)
endif()
