# Cross compiling for 64-bit ARM with Debian's cross compilers and the arm64 libraries that
# multiarch puts beside the machine's own (scripts/setup cross-arm64). The Qt tools that run
# during the build (moc, rcc, uic, lrelease) stay the machine's own.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# mold is the machine's linker for its own programs; the cross compiler links with its own.
set(XOQ_FAST_LINKER OFF CACHE BOOL "Link with mold where it is installed")
