# Compiler settings every target of ours shares.
# Off by default, so that a newer or older compiler's new warning does not stop a user's build;
# the presets and CI turn it on.
option(QN_WERROR "Treat compiler warnings as errors" OFF)

function(qn_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wformat=2)
  if(QN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..)
endfunction()
