# Shared by the mingw toolchain files: QN_MINGW_TRIPLE and QN_WINEARCH are set before.
set(CMAKE_C_COMPILER ${QN_MINGW_TRIPLE}-gcc-posix)
# The posix thread model, which GoogleTest needs; -static keeps its library out of the imports.
set(CMAKE_CXX_COMPILER ${QN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QN_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# msvcrt's own printf family, and no libgcc or libstdc++ DLLs to ship beside the programs.
set(CMAKE_CXX_FLAGS_INIT "-D__USE_MINGW_ANSI_STDIO=0")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests run through this script, which keeps Wine's prefix inside the build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine.sh)
