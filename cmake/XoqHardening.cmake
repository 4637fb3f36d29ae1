# The hardening a distribution builds a root daemon with: stack protector, fortified libc calls,
# stack clash protection, control-flow protection, and a read-only relocation table resolved at
# start (RELRO with BIND_NOW). Every release-like build gets it (the release, demo and benchmark
# builds); the sanitizer and fuzz builds have instrumentation of their own that these flags
# would only confuse. The test build still compiles a probe with the same flags, so that
# scripts/check-hardening proves them on every test run without a release build.
#
# A flag is kept only where both compilers take it: control-flow protection exists for x86 alone
# (GCC refuses it for arm64, clang for armhf, ppc64el, s390x and riscv64), and stack clash
# protection is missing from some compilers and targets. A flag left out is said at configure.
include(CheckCCompilerFlag)
include(CheckCXXCompilerFlag)
set(XOQ_HARDENING_COMPILE_FLAGS -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "xoq_takes${flag}" flag_var)
  check_c_compiler_flag(${flag} ${flag_var}_c)
  check_cxx_compiler_flag(${flag} ${flag_var}_cxx)
  if(${flag_var}_c AND ${flag_var}_cxx)
    list(APPEND XOQ_HARDENING_COMPILE_FLAGS ${flag})
  else()
    message(STATUS "Hardening: ${flag} left out, the compiler does not take it for this target")
  endif()
endforeach()
# Position-independent programs come from CMAKE_POSITION_INDEPENDENT_CODE (policy CMP0083).
set(XOQ_HARDENING_LINK_FLAGS -Wl,-z,relro -Wl,-z,now)

set(xoq_hardening_default OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
   AND NOT XOQ_SANITIZE AND NOT XOQ_TSAN AND NOT XOQ_FUZZ)
  set(xoq_hardening_default ON)
endif()
option(XOQ_HARDENING "Build with the distribution hardening flags" ${xoq_hardening_default})
if(XOQ_HARDENING)
  add_compile_options(${XOQ_HARDENING_COMPILE_FLAGS})
  add_link_options(${XOQ_HARDENING_LINK_FLAGS})
endif()

# xoq_hardening_check_command(<out variable> <program targets...>)
# The command line that checks the linked programs for every hardening mark.
function(xoq_hardening_check_command out)
  set(cmd ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-hardening
          --readelf ${CMAKE_READELF})
  foreach(t IN LISTS ARGN)
    list(APPEND cmd $<TARGET_FILE:${t}>)
  endforeach()
  set(${out} ${cmd} PARENT_SCOPE)
endfunction()
