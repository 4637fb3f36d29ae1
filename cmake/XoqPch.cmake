# Precompiled headers. Qt's (and in the tests GoogleTest's) headers are most of what a C++ file of
# this project compiles, and the files of one kind all include the same ones: each kind has one
# precompiled header, made once by an object library, its maker, and reused by every target of
# that kind. A maker has no definition that a target of its kind lacks (GCC refuses the header
# then, and -Winvalid-pch with -Werror makes that a build error rather than a silently slow
# build); the Qt Network headers come in by their folder alone, without Qt Network's definition.
# The name check (scripts/tidy) parses every file without these headers, so each header of the
# project is still seen to compile on its own.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Network Widgets)

# xoq_pch_maker(<maker> <headers...>): <maker>, an object library, makes the precompiled header of
# those headers with the project's warnings.
function(xoq_pch_maker maker)
  xoq_warnings(${maker})
  target_include_directories(${maker} PRIVATE
    $<TARGET_PROPERTY:Qt5::Network,INTERFACE_INCLUDE_DIRECTORIES>)
  target_precompile_headers(${maker} PRIVATE ${ARGN})
endfunction()

# xoq_use_pch(<target> <maker>): the C++ files of <target> reuse <maker>'s header; C files go
# without, the header being C++.
function(xoq_use_pch target maker)
  target_precompile_headers(${target} REUSE_FROM ${maker})
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(src IN LISTS sources)
    if(src MATCHES "\\.c$")
      get_filename_component(src ${src} ABSOLUTE BASE_DIR ${source_dir})
      set_property(SOURCE ${src} DIRECTORY ${source_dir} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()

# xoq_library_pchs(): every C++ library of xoq_library reuses Qt Widgets' header when it links Qt
# Widgets itself, Qt Core's otherwise (the project's C++ is all on Qt). Called once every module
# is added, as a library's links are known only then.
function(xoq_library_pchs)
  foreach(kind core widgets)
    add_library(xoq_pch_qt_${kind} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_maker.cc)
  endforeach()
  target_link_libraries(xoq_pch_qt_core PRIVATE Qt5::Core)
  xoq_pch_maker(xoq_pch_qt_core <QtCore/QtCore> <QtNetwork/QtNetwork>)
  target_link_libraries(xoq_pch_qt_widgets PRIVATE Qt5::Widgets)
  xoq_pch_maker(xoq_pch_qt_widgets <QtWidgets/QtWidgets> <QtNetwork/QtNetwork>)
  get_property(libraries GLOBAL PROPERTY XOQ_LIBRARIES)
  foreach(lib IN LISTS libraries)
    get_target_property(lang ${lib} XOQ_EXPORT_LANG)
    if(NOT lang STREQUAL "CXX")
      continue()
    endif()
    get_target_property(links ${lib} LINK_LIBRARIES)
    if("Qt5::Widgets" IN_LIST links)
      xoq_use_pch(${lib} xoq_pch_qt_widgets)
    else()
      xoq_use_pch(${lib} xoq_pch_qt_core)
    endif()
  endforeach()
endfunction()
