# Helpers for Qt resources whose files are made at build time.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core)

# xoq_qrc_file(<qrc file> <entries>)
# Writes a collection of those <file> entries under "/", only when its text changes: a file
# written anew at each configure would make rcc, and every program that links the collection,
# build again.
function(xoq_qrc_file qrc entries)
  file(WRITE ${qrc}.new "<RCC>\n  <qresource prefix=\"/\">\n${entries}  </qresource>\n</RCC>\n")
  file(COPY_FILE ${qrc}.new ${qrc} ONLY_IF_DIFFERENT)
  file(REMOVE ${qrc}.new)
endfunction()

# xoq_rcc(<target> <name> <qrc file> [BIG] [DEPENDS <files...>])
# Compiles a resource collection into <target>. The collection registers itself when the program
# is loaded, so <target> should be an OBJECT library or a program (a static library's unreferenced
# object would be dropped). DEPENDS: the generated files the collection lists. BIG: for tens of
# megabytes, where the compiler would take minutes over the data as a C++ array: rcc's two passes
# compile a placeholder of the data's size, then write the data into that object file.
function(xoq_rcc target name qrc)
  cmake_parse_arguments(R "BIG" "" "DEPENDS" ${ARGN})
  if(R_BIG)
    xoq_rcc_big(${target} ${name} ${qrc} ${R_DEPENDS})
    return()
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/qrc_${name}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND Qt5::rcc --name ${name} --output ${out} ${qrc}
    DEPENDS ${qrc} ${R_DEPENDS}
    COMMENT "Compiling the resource collection ${name}")
  target_sources(${target} PRIVATE ${out})
  # Data alone: a precompiled header would take longer to load than the file takes to compile.
  set_source_files_properties(${out} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# xoq_rcc_big(<target> <name> <qrc file> <files...>): xoq_rcc's BIG form.
function(xoq_rcc_big target name qrc)
  set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/qrc_${name}_placeholder.cpp)
  add_custom_command(OUTPUT ${placeholder}
    COMMAND Qt5::rcc --name ${name} --pass 1 --output ${placeholder} ${qrc}
    DEPENDS ${qrc} ${ARGN}
    COMMENT "Compiling the resource collection ${name} (its code)")
  set(placeholder_lib ${target}_qrc_${name})
  add_library(${placeholder_lib} OBJECT ${placeholder})
  target_link_libraries(${placeholder_lib} PRIVATE Qt5::Core)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/qrc_${name}.o)
  add_custom_command(OUTPUT ${object}
    COMMAND Qt5::rcc --name ${name} --pass 2 --temp $<TARGET_OBJECTS:${placeholder_lib}>
            --output ${object} ${qrc}
    DEPENDS ${placeholder_lib} $<TARGET_OBJECTS:${placeholder_lib}> ${qrc} ${ARGN}
    COMMENT "Compiling the resource collection ${name} (its data)"
    VERBATIM)
  # An object file among a library's sources would not reach the programs that link the library:
  # the object goes on their link line, made before the library is.
  add_custom_target(${placeholder_lib}_data DEPENDS ${object})
  add_dependencies(${target} ${placeholder_lib}_data)
  target_link_libraries(${target} INTERFACE ${object})
endfunction()

# xoq_translations(<target> PREFIX <resource folder> TS <ts files...>)
# Compiles the translation sources with lrelease into <name>.qm files (the .ts name without its
# folder) and puts them into <target>'s resources under :/<resource folder>/.
function(xoq_translations target)
  cmake_parse_arguments(T "" "PREFIX" "TS" ${ARGN})
  find_program(XOQ_LRELEASE NAMES lrelease-qt5 lrelease
               HINTS /usr/lib/qt5/bin /usr/lib/x86_64-linux-gnu/qt5/bin REQUIRED)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_translations)
  set(qrc_entries "")
  set(qm_files "")
  foreach(ts IN LISTS T_TS)
    get_filename_component(ts_abs ${ts} ABSOLUTE)
    get_filename_component(stem ${ts} NAME_WE)
    set(qm ${dir}/${stem}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${XOQ_LRELEASE} -silent ${ts_abs} -qm ${qm}
      DEPENDS ${ts_abs}
      COMMENT "Compiling the translation ${stem}")
    list(APPEND qm_files ${qm})
    string(APPEND qrc_entries "    <file alias=\"${T_PREFIX}/${stem}.qm\">${stem}.qm</file>\n")
  endforeach()
  file(MAKE_DIRECTORY ${dir})
  xoq_qrc_file(${dir}/translations.qrc "${qrc_entries}")
  xoq_rcc(${target} ${target}_translations ${dir}/translations.qrc DEPENDS ${qm_files})
endfunction()
