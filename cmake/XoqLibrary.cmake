# xoq_library(<name> LANG C|CXX [SEAMS] SOURCES <files...>)
# A module's static library, registered in one go: its warnings (xoq_warnings), the check of the
# names it exports (tests/symbols: C names carry the xoq_ prefix, C++ ones sit in a class or a
# namespace) and, with SEAMS, the check that its release form holds no test-only entry point
# (its include/ and src/ headers are scanned for XOQ_TEST_SEAMS blocks, and the test build
# compiles a copy without the seams beside it). A module registered this way cannot be left out
# of one check and kept in another.
set_property(GLOBAL PROPERTY XOQ_LIBRARIES "")
set_property(GLOBAL PROPERTY XOQ_SEAM_LIBRARIES "")
set_property(GLOBAL PROPERTY XOQ_SEAM_HEADER_DIRS "")

function(xoq_library name)
  cmake_parse_arguments(L "SEAMS" "LANG" "SOURCES" ${ARGN})
  if(NOT L_LANG MATCHES "^(C|CXX)$")
    message(FATAL_ERROR "xoq_library(${name}): LANG must be C or CXX")
  endif()
  if(L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "xoq_library(${name}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
  endif()
  # A seam in a library left out of the release check would reach the programs unseen.
  if(NOT L_SEAMS)
    foreach(src IN LISTS L_SOURCES)
      if(src MATCHES "\\.h$")
        file(STRINGS ${src} seam_lines REGEX "^[ \t]*#[ \t]*if(def)?[ \t].*XOQ_TEST_SEAMS")
        if(seam_lines)
          message(FATAL_ERROR "xoq_library(${name}): ${src} holds an XOQ_TEST_SEAMS block; "
                              "register the library with SEAMS")
        endif()
      endif()
    endforeach()
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  xoq_warnings(${name})
  set_target_properties(${name} PROPERTIES XOQ_EXPORT_LANG ${L_LANG})
  set_property(GLOBAL APPEND PROPERTY XOQ_LIBRARIES ${name})
  if(L_SEAMS)
    set_property(GLOBAL APPEND PROPERTY XOQ_SEAM_LIBRARIES ${name})
    foreach(dir include src)
      if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
        set_property(GLOBAL APPEND PROPERTY XOQ_SEAM_HEADER_DIRS ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
      endif()
    endforeach()
  endif()
endfunction()
