# Warnings for every target of the project: xoq_warnings(<target>). Two-digit years are part of
# the system's own time formats (the log records, the short dates), so -Wformat=2 goes without
# -Wformat-y2k. A dropped status ([[nodiscard]], XOQ_WUR) is an error in every build, not only
# where XOQ_WERROR is on.
function(xoq_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wshadow -Wformat=2 -Wno-format-y2k -Wvla -Wimplicit-fallthrough
    -Werror=unused-result
    $<$<COMPILE_LANGUAGE:C>:-Wpedantic -Wstrict-prototypes -Wmissing-prototypes>
    $<$<BOOL:${XOQ_WERROR}>:-Werror>)
endfunction()
