# cmake -DQN_GENERATOR=G -DQN_SOURCE=DIR -DQN_BINARY=DIR -DQN_WERROR=ON|OFF -P configure_tool_build.cmake
# Configures a cross build's make-wrapper for the build machine (CMakeLists.txt): with the
# generator of the build that asks, unless the directory holds a build already, which keeps the
# generator of whichever build made it first (another preset's, or CI's packages).
set(args -S ${QN_SOURCE} -B ${QN_BINARY} -DCMAKE_BUILD_TYPE=Release -DQN_WERROR=${QN_WERROR}
         -DQN_TEST_BUILD_TOOL=ON -DQN_PREBUILD_TEST_ARCHES=OFF)
if(NOT EXISTS ${QN_BINARY}/CMakeCache.txt)
  list(PREPEND args -G ${QN_GENERATOR})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${args} COMMAND_ERROR_IS_FATAL ANY)
