# Warnings for every target of the project: xoq_warnings(<target>). Two-digit years are part of
# the system's own time formats (the log records, the short dates), so -Wformat=2 goes without
# -Wformat-y2k.
function(xoq_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wshadow -Wformat=2 -Wno-format-y2k -Wvla -Wimplicit-fallthrough
    $<$<COMPILE_LANGUAGE:C>:-Wpedantic -Wstrict-prototypes -Wmissing-prototypes>
    $<$<BOOL:${XOQ_WERROR}>:-Werror>)
endfunction()
