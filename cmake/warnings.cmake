# Compiler settings every target of ours shares.
# Off by default, so that a newer or older compiler's new warning does not stop a user's build;
# the presets and CI turn it on.
option(QN_WERROR "Treat compiler warnings as errors" OFF)

function(qn_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wformat=2)
  # The wrapper's formats come from its table of messages through a consteval call, which g++
  # reads through to the literal and checks against the values, and clang takes for a text it
  # cannot check: the presets that build with g++ check every format.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Wno-format-nonliteral -Wno-format-security)
  endif()
  if(QN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # g++ 12 warns of overlapping copies inside std::string's own code when it inlines a
  # concatenation such as "x" + std::string(...) at -O2 and above, where none can overlap.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..)
endfunction()
