# Cross build for 64-bit Windows on msvcrt with Debian's mingw-w64; programs run under Wine's
# 64-bit side.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(QN_MINGW_TRIPLE x86_64-w64-mingw32)
set(QN_WINEARCH win64)
set(QN_WRAPPER_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
