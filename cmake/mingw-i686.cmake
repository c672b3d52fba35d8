# Cross build for 32-bit Windows on msvcrt with Debian's mingw-w64; programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QN_MINGW_TRIPLE i686-w64-mingw32)
set(QN_WINEARCH win32)
set(QN_WRAPPER_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
