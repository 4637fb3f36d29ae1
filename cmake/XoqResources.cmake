# Helpers for Qt resources whose files are made at build time.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core)

# xoq_rcc(<target> <name> <qrc file> [DEPENDS <files...>])
# Compiles a resource collection into <target>. The collection registers itself when the program
# is loaded, so <target> should be an OBJECT library or a program (a static library's unreferenced
# object would be dropped). DEPENDS: the generated files the collection lists.
function(xoq_rcc target name qrc)
  cmake_parse_arguments(R "" "" "DEPENDS" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/qrc_${name}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND Qt5::rcc --name ${name} --output ${out} ${qrc}
    DEPENDS ${qrc} ${R_DEPENDS}
    COMMENT "Compiling the resource collection ${name}")
  target_sources(${target} PRIVATE ${out})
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
  file(WRITE ${dir}/translations.qrc
       "<RCC>\n  <qresource prefix=\"/\">\n${qrc_entries}  </qresource>\n</RCC>\n")
  xoq_rcc(${target} ${target}_translations ${dir}/translations.qrc DEPENDS ${qm_files})
endfunction()
