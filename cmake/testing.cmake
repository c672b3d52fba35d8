# GoogleTest for both builds, and the Wine fixtures of the Windows build.
enable_testing()

# qn_wine_sh(SCRIPT BUILD_DIR WINEARCH): writes SCRIPT, a wine.sh that runs Windows programs in the
# Wine prefix of the Windows build tree BUILD_DIR, and sets QN_WINEPREFIX to that prefix and
# QN_WINE_TEST_DRIVE to its drive W:. Every script of one tree's prefix is the same, and so boots
# the same prefix, whichever run boots it.
function(qn_wine_sh script build_dir arch)
  set(QN_WINEPREFIX ${build_dir}/wineprefix)
  set(QN_WINEARCH ${arch})
  # The directory of the prefix's drive W:, which tests/windows_tool fills.
  set(QN_WINE_TEST_DRIVE ${build_dir}/tests/windows_tool/w-drive)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wine.sh.in ${script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(QN_WINEPREFIX ${QN_WINEPREFIX} PARENT_SCOPE)
  set(QN_WINE_TEST_DRIVE ${QN_WINE_TEST_DRIVE} PARENT_SCOPE)
endfunction()

if(CMAKE_CROSSCOMPILING)
  # Debian ships GoogleTest as source; build it with the cross compiler.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  # Optimised, whatever the build type: unoptimised, its thousands of inline functions make every
  # test program's link take two or three times as long (the linker, not the compiler, is slow for
  # Windows programs), and nothing of ours is in it.
  target_compile_options(gtest PRIVATE -O1)
  target_compile_options(gtest_main PRIVATE -O1)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gtest ALIAS gtest)
  endif()

  qn_wine_sh(${CMAKE_BINARY_DIR}/wine.sh ${CMAKE_BINARY_DIR} ${QN_WINEARCH})
  set(QN_WINE ${CMAKE_BINARY_DIR}/wine.sh)
  add_test(NAME wine_boot COMMAND ${QN_WINE} --boot)
  set_tests_properties(wine_boot PROPERTIES FIXTURES_SETUP wine LABELS wine)
  add_test(NAME wine_stop COMMAND ${QN_WINE} --stop)
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine LABELS wine)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# Every test carries the label of its kind, so that `ctest -L KIND` selects it:
#   unit    a part's own functions in a test program, or a check of the sources
#   e2e     real wrappers made by make-wrapper, and make-wrapper itself, run as users run them
#   shell   the carried script run by the shells users have
#   fuzz    a libFuzzer program run for a bounded time
# and every test that starts Windows programs also carries "wine", which it needs installed.
# qn_test_kind(KIND TESTS...)
function(qn_test_kind kind)
  set_property(TEST ${ARGN} APPEND PROPERTY LABELS ${kind})
endfunction()

# Off, a build leaves the test programs out of what it builds by default: the GoogleTest programs,
# and what only they link, GoogleTest among it, and all of tests/, the end-to-end tests' programs
# and wrappers (CMakeLists.txt): CI's Release builds, which run no tests, while the presets build
# and run them.
option(QN_BUILD_TEST_PROGRAMS "Build the test programs with the rest" ON)
# qn_test_program_part(TARGETS...): a GoogleTest program or a library that only they link.
function(qn_test_program_part)
  if(NOT QN_BUILD_TEST_PROGRAMS)
    set_target_properties(${ARGN} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# qn_gtest_header(): the target whose precompiled GoogleTest header every GoogleTest program
# reuses, with the flags they share; reading the header is half of compiling a test file.
function(qn_gtest_header)
  if(TARGET qn_gtest_header)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/qn_gtest_header.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "")
  add_library(qn_gtest_header OBJECT ${source})
  qn_target_defaults(qn_gtest_header)
  qn_test_program_part(qn_gtest_header)
  target_link_libraries(qn_gtest_header PRIVATE GTest::gtest)
  target_precompile_headers(qn_gtest_header PRIVATE <gtest/gtest.h>)
endfunction()

# qn_reuse_gtest_header(TARGETS...): targets of GoogleTest code compile with that header.
function(qn_reuse_gtest_header)
  qn_gtest_header()
  foreach(target IN LISTS ARGN)
    target_precompile_headers(${target} REUSE_FROM qn_gtest_header)
  endforeach()
endfunction()

# qn_add_test(NAME [KIND kind] [SHARDS count] [OBJECTS_OF program] SOURCES... [LIBS libs...])
# A GoogleTest program, of KIND unit unless said otherwise; OBJECTS_OF links another such
# program's compiled sources into it beside its own SOURCES (the same tests under another
# manifest, compiled once). On the host every test case is a CTest
# test of its own; under Wine the whole program is one, since each start of a Windows program
# costs far more than its cases, or SHARDS of them, NAME/1 to NAME/COUNT, which GoogleTest's own
# sharding gives each a share of the cases, so that a long program runs on several cores.
function(qn_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "KIND;SHARDS;OBJECTS_OF" "SOURCES;LIBS")
  if(NOT arg_KIND)
    set(arg_KIND unit)
  endif()
  if(arg_OBJECTS_OF)
    list(APPEND arg_SOURCES $<TARGET_OBJECTS:${arg_OBJECTS_OF}>)
  endif()
  add_executable(${name} ${arg_SOURCES})
  qn_target_defaults(${name})
  # One file of all its sources, however many: the headers are read once, not per file.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  # And read once for all the programs: GoogleTest's header, precompiled (qn_gtest_header).
  qn_reuse_gtest_header(${name})
  qn_test_program_part(${name})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest_main)
  if(CMAKE_CROSSCOMPILING)
    if(NOT arg_SHARDS)
      add_test(NAME ${name} COMMAND ${name})
      set(tests ${name})
    else()
      set(tests)
      foreach(shard RANGE 1 ${arg_SHARDS})
        math(EXPR index "${shard} - 1")
        add_test(NAME ${name}/${shard} COMMAND ${name})
        set_property(TEST ${name}/${shard} APPEND PROPERTY
                     ENVIRONMENT GTEST_TOTAL_SHARDS=${arg_SHARDS} GTEST_SHARD_INDEX=${index})
        list(APPEND tests ${name}/${shard})
      endforeach()
    endif()
    qn_needs_wine(${tests})
    qn_test_kind(${arg_KIND} ${tests})
  else()
    # Allocation-failure tests need the sanitizer's allocator to hand back null as malloc does.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30
                         PROPERTIES ENVIRONMENT "ASAN_OPTIONS=allocator_may_return_null=1"
                                    LABELS ${arg_KIND})
  endif()
endfunction()

# The tests of a GoogleTest program, its shards under Wine, by the name it was made with.
function(qn_tests_of name result)
  get_directory_property(all TESTS)
  set(tests)
  foreach(test IN LISTS all)
    if(test STREQUAL name OR test MATCHES "^${name}/[0-9]+$")
      list(APPEND tests ${test})
    endif()
  endforeach()
  set(${result} ${tests} PARENT_SCOPE)
endfunction()

# Marks tests that start Windows programs, so that they run inside the Wine fixture.
function(qn_needs_wine)
  if(CMAKE_CROSSCOMPILING)
    set_property(TEST ${ARGN} APPEND PROPERTY FIXTURES_REQUIRED wine)
    set_property(TEST ${ARGN} APPEND PROPERTY LABELS wine)
  endif()
endfunction()

# qn_add_fuzz_test(NAME SOURCES... [LIBS libs...])
# A libFuzzer program, made only when QN_FUZZ is on (the fuzz preset, clang), and a test that runs
# it for QN_FUZZ_SECONDS. Inputs that break it are kept in NAME-findings/ in the build tree.
option(QN_FUZZ "Build the libFuzzer programs and their tests (clang)" OFF)
set(QN_FUZZ_SECONDS 60 CACHE STRING "How long each fuzz test runs, in seconds")
if(QN_FUZZ)
  add_custom_target(qn_fuzzers)  # every fuzz program: what the fuzz preset builds
endif()

function(qn_add_fuzz_test name)
  if(NOT QN_FUZZ)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  add_executable(${name} ${arg_SOURCES})
  qn_target_defaults(${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${arg_LIBS})
  add_dependencies(qn_fuzzers ${name})
  set(findings ${CMAKE_CURRENT_BINARY_DIR}/${name}-findings)
  file(MAKE_DIRECTORY ${findings})
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=${QN_FUZZ_SECONDS} -artifact_prefix=${findings}/)
  qn_test_kind(fuzz ${name})
endfunction()

# qn_wrapper_tree(TARGET DIR NAME PROGRAM [COMPILE])
# A build directory for the end-to-end tests: the wrapper NAME.exe beside .libs, which holds the
# program (a target's file) as NAME.exe. Library directory first, then /usr/local/lib and
# /usr/local/bin, as every wrapper of a build tree has them. The program is in place before the
# wrapper is made, so that make-wrapper reads its kind from it; TARGET_program copies it. COMPILE
# makes the wrapper by the compiled route rather than stamped (qn_make_wrapper).
function(qn_wrapper_tree target dir name program)
  qn_make_wrapper(TARGET ${target} OUTPUT ${dir}/${name}.exe PROGRAM_NAME ${name}
                  LIB_DIR ${dir}/.libs EXE_DIRS ${dir}/.libs /usr/local/lib /usr/local/bin
                  DEPLIBS ../corvane/libcorvane.la ${ARGN})
  add_custom_command(
    OUTPUT ${dir}/.libs/${name}.exe
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/.libs
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${dir}/.libs/${name}.exe
    DEPENDS ${program}
    VERBATIM)
  add_custom_target(${target}_program ALL DEPENDS ${dir}/.libs/${name}.exe)
  add_dependencies(${target} ${target}_program)
endfunction()
