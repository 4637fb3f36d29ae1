# Test seams (the random-source override, fault hooks, counter-file paths) exist only in builds
# with XOQ_TEST_SEAMS: xoq_core carries the definition to everything that links it, so every
# target sees the same declarations. Release builds must never hold one: a root daemon would be
# one stray call away from a fixed random stream.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The headers whose XOQ_TEST_SEAMS blocks declare the test-only names, and the known seams named
# once more so that dropping a guard from a header cannot hide its symbol from the check.
set(XOQ_SEAM_HEADER_DIRS
    ${PROJECT_SOURCE_DIR}/core/include ${PROJECT_SOURCE_DIR}/core/src
    ${PROJECT_SOURCE_DIR}/crypto/include ${PROJECT_SOURCE_DIR}/crypto/src
    ${PROJECT_SOURCE_DIR}/modules/common/include ${PROJECT_SOURCE_DIR}/modules/common/src)
set(XOQ_SEAM_NAMES
    xoq_random_set_test_source xoq_gost_set_test_fault xoq_gost_apply_test_fault
    xoq_cpu_monitor_set_stat_path xoq_enc_defeo_set_alloc_fault)

# xoq_seam_check_command(<out variable> [PRESENT] LIBS <library targets...>)
# The command line that checks the libraries for test-only symbols; PRESENT checks the opposite,
# that a build with the seams defines every declared one.
function(xoq_seam_check_command out)
  cmake_parse_arguments(C "PRESENT" "" "LIBS" ${ARGN})
  set(cmd ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-seams --nm ${CMAKE_NM})
  foreach(dir IN LISTS XOQ_SEAM_HEADER_DIRS)
    list(APPEND cmd --headers ${dir})
  endforeach()
  foreach(name IN LISTS XOQ_SEAM_NAMES)
    list(APPEND cmd --name ${name})
  endforeach()
  if(C_PRESENT)
    list(APPEND cmd --present)
  endif()
  foreach(lib IN LISTS C_LIBS)
    list(APPEND cmd $<TARGET_FILE:${lib}>)
  endforeach()
  set(${out} ${cmd} PARENT_SCOPE)
endfunction()

# xoq_seamless_copy(<library>)
# <library>_seamless: a static library of the same sources, include folders, definitions and
# options compiled without XOQ_TEST_SEAMS, as a release build makes it, so the test build can
# check it without a second configure. The project libraries it links (xoq_*) are replaced by
# their seamless copies, which must be made first.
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
               INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(value ${lib} ${prop})
    if(value)
      list(REMOVE_ITEM value XOQ_TEST_SEAMS)
      set_property(TARGET ${copy} PROPERTY ${prop} ${value})
    endif()
  endforeach()
  # sources generated at build time come with the target that makes them
  get_target_property(deps ${lib} MANUALLY_ADDED_DEPENDENCIES)
  if(deps)
    add_dependencies(${copy} ${deps})
  endif()
  get_target_property(links ${lib} LINK_LIBRARIES)
  if(NOT links)
    set(links "")
  endif()
  foreach(link IN LISTS links)
    if(link MATCHES "^xoq_")
      if(NOT TARGET ${link}_seamless)
        message(FATAL_ERROR "xoq_seamless_copy(${lib}): make the copy of ${link} first")
      endif()
      set(link ${link}_seamless)
    endif()
    target_link_libraries(${copy} PRIVATE ${link})
  endforeach()
endfunction()
