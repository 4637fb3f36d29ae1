# Test seams (the random-source override, fault hooks, counter-file paths) exist only in builds
# with XOQ_TEST_SEAMS: xoq_core carries the definition to everything that links it, so every
# target sees the same declarations. Release builds must never hold one: a root daemon would be
# one stray call away from a fixed random stream.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The known seams named once more, so that dropping a guard from a header cannot hide its symbol
# from the check. The headers scanned for XOQ_TEST_SEAMS blocks are those of the libraries made
# with xoq_library(... SEAMS).
set(XOQ_SEAM_NAMES
    xoq_random_set_test_source xoq_gost_set_test_fault xoq_gost_apply_test_fault
    xoq_cpu_monitor_set_stat_path xoq_enc_defeo_set_alloc_fault
    forgetRefusals xoqServiceSetStopCheckedHook)
# The test code no release library and no program may hold a member of: the stand-ins tests run
# over in place of the system, and the test peer (its namespace testnode). Then the environment
# variables only tests may set (no release library may name one).
set(XOQ_SEAM_CLASSES XoqTunQueue XoqTunDeviceCapture XoqRouteTableCapture XoqResolverCapture
    XoqNetEventSourceCapture XoqKillSwitchCapture testnode)
set(XOQ_SEAM_STRINGS XOQ_ETC_ROOT)

# xoq_seam_check_command(<out variable> [PRESENT | CLASSES_ONLY] LIBS <targets...>)
# The command line that checks libraries and programs for test-only symbols; PRESENT checks the
# opposite, that a build with the seams defines every declared one and its test code every class
# (so the check is known to see them); CLASSES_ONLY looks for the test code alone (the programs of
# a build with the seams, whose libraries hold the seams).
function(xoq_seam_check_command out)
  cmake_parse_arguments(C "PRESENT;CLASSES_ONLY" "" "LIBS" ${ARGN})
  set(cmd ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-seams --nm ${CMAKE_NM})
  get_property(header_dirs GLOBAL PROPERTY XOQ_SEAM_HEADER_DIRS)
  foreach(dir IN LISTS header_dirs)
    list(APPEND cmd --headers ${dir})
  endforeach()
  foreach(name IN LISTS XOQ_SEAM_NAMES)
    list(APPEND cmd --name ${name})
  endforeach()
  foreach(name IN LISTS XOQ_SEAM_STRINGS)
    list(APPEND cmd --string ${name})
  endforeach()
  foreach(name IN LISTS XOQ_SEAM_CLASSES)
    list(APPEND cmd --class ${name})
  endforeach()
  if(C_PRESENT)
    list(APPEND cmd --present)
  elseif(C_CLASSES_ONLY)
    list(APPEND cmd --classes-only)
  endif()
  foreach(lib IN LISTS C_LIBS)
    list(APPEND cmd $<TARGET_FILE:${lib}>)
  endforeach()
  set(${out} ${cmd} PARENT_SCOPE)
endfunction()

# xoq_seamless_copy(<library>)
# <library>_seamless: a static library of the same sources, include folders, definitions, options
# and precompiled header, compiled without XOQ_TEST_SEAMS as a release build makes it, so the test
# build can check it without a second configure. It links what the library links, for their
# include folders and definitions; the seams those bring (xoq_core carries XOQ_TEST_SEAMS to all
# that link it) are undone by -U, which the compiler sees after every -D.
function(xoq_seamless_copy lib)
  set(copy ${lib}_seamless)
  get_target_property(source_dir ${lib} SOURCE_DIR)
  get_target_property(sources ${lib} SOURCES)
  add_library(${copy} STATIC)
  foreach(src IN LISTS sources)
    if(NOT IS_ABSOLUTE ${src})
      set(src ${source_dir}/${src})
    endif()
    target_sources(${copy} PRIVATE ${src})
  endforeach()
  foreach(prop INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS
               INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_DEFINITIONS
               PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(value ${lib} ${prop})
    if(value)
      list(REMOVE_ITEM value XOQ_TEST_SEAMS)
      set_property(TARGET ${copy} PROPERTY ${prop} ${value})
    endif()
  endforeach()
  target_compile_options(${copy} PRIVATE -UXOQ_TEST_SEAMS)
  # sources generated at build time come with the target that makes them
  get_target_property(deps ${lib} MANUALLY_ADDED_DEPENDENCIES)
  if(deps)
    add_dependencies(${copy} ${deps})
  endif()
  get_target_property(links ${lib} LINK_LIBRARIES)
  if(links)
    target_link_libraries(${copy} PRIVATE ${links})
  endif()
endfunction()
