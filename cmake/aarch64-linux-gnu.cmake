# Cross build for 64-bit ARM Linux with Debian's cross compiler and Debian's arm64 libraries
# installed beside the host's (multiarch, under /usr/lib/aarch64-linux-gnu). Programs built here
# run under qemu-aarch64: the tests, and the tools the build itself runs.
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# scripts/cross-test.sh arm64 installs the packages, builds and runs the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(LANESPLIT_TRIPLET aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${LANESPLIT_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${LANESPLIT_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${LANESPLIT_TRIPLET})

# qemu loads the program's libraries from the multiarch folders, the loader included
# (/lib/ld-linux-aarch64.so.1 of libc6:arm64): the sysroot is /. The cross compiler's own copy of
# the C library under /usr/aarch64-linux-gnu is a separate build, and its loader must not be paired
# with the multiarch libc.so.6 that the other libraries bring in (threads hang at start).
find_program(LANESPLIT_QEMU qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LANESPLIT_QEMU} -L /)

# Libraries and headers come from the arm64 packages only; programs (npm, javac, cmake) from the
# host.
set(CMAKE_FIND_ROOT_PATH /usr/${LANESPLIT_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config reads the arm64 .pc files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${LANESPLIT_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
