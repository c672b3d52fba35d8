# Compiler settings every target of ours shares.
option(QN_WERROR "Treat compiler warnings as errors" ON)

function(qn_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wformat=2)
  if(QN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..)
endfunction()
