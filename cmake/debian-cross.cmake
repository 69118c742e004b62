# Toolchain for building on amd64 for another Debian architecture, TOT1_DEB_ARCH (i386, arm64 or
# armhf): Debian's cross compiler, the target's libraries installed by multiarch, and qemu-user to
# run the target's programs (the data builders during the build, the tests). Libraries that cannot be installed beside amd64's (AdPlug) are unpacked into
# TOT1_CROSS_ROOT, whose pkg-config files then point there.
set(CMAKE_SYSTEM_NAME Linux)

# given on the command line; try_compile projects see them too
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOT1_DEB_ARCH TOT1_CROSS_ROOT)

if(TOT1_DEB_ARCH STREQUAL "i386")
  set(CMAKE_SYSTEM_PROCESSOR i686)
  set(triplet i686-linux-gnu)
  set(multiarch i386-linux-gnu)
  # run through qemu-user too: a 64-bit kernel may be built without 32-bit support (this one is)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386-static -L /)
elseif(TOT1_DEB_ARCH STREQUAL "arm64")
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(triplet aarch64-linux-gnu)
  set(multiarch aarch64-linux-gnu)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /)
elseif(TOT1_DEB_ARCH STREQUAL "armhf")
  set(CMAKE_SYSTEM_PROCESSOR armv7l)
  set(triplet arm-linux-gnueabihf)
  set(multiarch arm-linux-gnueabihf)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static -L /)
else()
  message(FATAL_ERROR "TOT1_DEB_ARCH is '${TOT1_DEB_ARCH}': give i386, arm64 or armhf")
endif()

set(CMAKE_C_COMPILER ${triplet}-gcc)
set(CMAKE_CXX_COMPILER ${triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${multiarch})
# the target's libraries in their multiarch folders; programs (flite, sox, gzip) are the build
# machine's own
set(CMAKE_FIND_ROOT_PATH / ${TOT1_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR}
    "${TOT1_CROSS_ROOT}/usr/lib/${multiarch}/pkgconfig:/usr/lib/${multiarch}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
