# How every wrapper is built. make-wrapper compiles each wrapper's own part (its settings and
# script, data only) with these flags and links it with the common code, which is compiled once
# per architecture, with the same flags, when make-wrapper is built.

# Size over speed: the wrapper only waits for its program. Every function and datum in a section
# of its own, so that the link keeps only what the wrapper reaches.
set(QN_WRAPPER_CXXFLAGS -std=c++20 -Os -fno-exceptions -fno-rtti -Wall -Wextra -Wformat=2
                        -ffunction-sections -fdata-sections)
# msvcrt's own printf family rather than a bundled one.
set(QN_WRAPPER_WINDOWS_CXXFLAGS -D__USE_MINGW_ANSI_STDIO=0)
# The link drops every section that nothing reaches, in the common code and in the runtime's
# start-up alike; the marker, which nothing reads, stays by its fixed link name (settings_format/carried_values.h).
set(QN_WRAPPER_LDFLAGS -s -Wl,--gc-sections -Wl,--require-defined=qn_exe_marker)
# Nothing but the system's own runtime: no compiler runtime DLLs beside the wrapper.
set(QN_WRAPPER_WINDOWS_LDFLAGS -static)
# The linker puts the time of the link in the header unless told not to; make-wrapper tells it
# so unless SOURCE_DATE_EPOCH is set, which the linker then takes for that time.
set(QN_WRAPPER_WINDOWS_UNDATED_LDFLAGS -Wl,--no-insert-timestamp)

# The prebuilt files of each Windows architecture; one with a start file of its own (below) has
# that besides, under the name the compiler looks for in the directory given by -B.
set(QN_WRAPPER_PREBUILT_FILES wrapper.o manifest.o wrapper-template.exe)
set(QN_WRAPPER_START_OBJECT crtbegin.o)

# The architectures, each with the compiler its common code is built with, its runtime and its
# resource compiler; the tool's own table of them, in the same order, says the rest
# (make_wrapper/architecture.h), and its build checks that the two agree.
# posix-test-stand-in is no wrapper for this machine: the host stand-in mimics Windows (";"
# between directories, ".exe" names), so that the project's own tests and benchmarks can run the
# wrapper's code without Wine. Only the project's test build of make-wrapper takes it; it is never
# offered to users or installed.
set(QN_WRAPPER_ARCHES i686 x86_64)
set(QN_WRAPPER_TEST_ARCHES posix-test-stand-in)
set(QN_WRAPPER_ARCH_i686 i686-w64-mingw32-g++-posix windows i686-w64-mingw32-windres)
set(QN_WRAPPER_ARCH_x86_64 x86_64-w64-mingw32-g++-posix windows x86_64-w64-mingw32-windres)
set(QN_WRAPPER_ARCH_posix-test-stand-in g++ posix "")

# What an architecture needs beyond the others, each fact in a variable named for it, which every
# place that needs the fact reads:
# QN_WRAPPER_COMMON_CXXFLAGS_<ARCH>, the flags of its common code besides the common ones. i686's
# has no unwind tables, which nothing in a wrapper without exceptions reads and which would be an
# eighth of its size. 64-bit Windows unwinds through every function by its tables, so x86_64 keeps
# them. A wrapper's own part holds no code and needs neither.
set(QN_WRAPPER_COMMON_CXXFLAGS_i686 -fno-asynchronous-unwind-tables -fno-unwind-tables)
# QN_WRAPPER_START_FILE_<ARCH>, the source of its wrappers' start file of their own. The
# compiler's own (crtbegin.o) asks for the compiler's runtime DLL by its bare name, which under
# Wine searches every PATH entry in every start. The wrappers of i686 link one of their own,
# prebuilt as QN_WRAPPER_START_OBJECT beside the common code, which the compiler takes in place of
# its own when given -B with that directory; the tool's table says the same
# (make_wrapper/architecture.h).
set(QN_WRAPPER_START_FILE_i686 platform/unwind_frames_i686.cpp)

# qn_wrapper_prebuilt_files(VAR ARCH)
# Sets VAR to the prebuilt files of the Windows architecture ARCH.
function(qn_wrapper_prebuilt_files var arch)
  set(files ${QN_WRAPPER_PREBUILT_FILES})
  if(QN_WRAPPER_START_FILE_${arch})
    list(APPEND files ${QN_WRAPPER_START_OBJECT})
  endif()
  set(${var} ${files} PARENT_SCOPE)
endfunction()
