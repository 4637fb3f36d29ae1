# Warnings for every target of the project: xoq_warnings(<target>)
function(xoq_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra
    $<$<COMPILE_LANGUAGE:C>:-Wpedantic>
    $<$<BOOL:${XOQ_WERROR}>:-Werror>)
endfunction()
