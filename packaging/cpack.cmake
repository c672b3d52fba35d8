# The packages of make-wrapper, which cpack makes in a build of make_wrapper/ as a project of its
# own: of the Linux tool a Debian package, of make-wrapper.exe a ZIP. Each holds the tool and the
# prebuilt code of both architectures as an installation does; the .deb puts them under /usr.
set(CPACK_PACKAGE_NAME quarnel-wrapper)
set(CPACK_PACKAGE_VERSION ${QN_VERSION})
set(CPACK_PACKAGE_VENDOR "the quarnel-wrapper developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "makes the wrapper executables that start Windows programs in a build tree")
set(CPACK_PACKAGE_DESCRIPTION
    "make-wrapper writes, beside each Windows program that a build links against libraries that \
are not installed yet, the wrapper that starts it with the build tree's library directories in \
front of PATH. It stamps a prebuilt wrapper of either architecture (i686, x86_64) and needs no \
compiler.")
set(CPACK_STRIP_FILES OFF)  # stripped as they are linked
# The files' times in the packages: SOURCE_DATE_EPOCH when it is set, so that two builds give the
# same bytes.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # The archive holds bin/ and lib/ themselves, as the installation does.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME windows-x86_64)
  else()
    set(CPACK_SYSTEM_NAME windows-i686)
  endif()
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the quarnel-wrapper developers <quarnel-wrapper@invalid>")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # --compile needs the cross compilers; stamping, the default, needs none.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "g++-mingw-w64-i686, g++-mingw-w64-x86-64")
endif()
include(CPack)
