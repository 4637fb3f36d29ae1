# The test build links some two hundred programs, each with the sanitizers, Qt and GoogleTest:
# with the system's default linker that is a fifth of the build. mold (scripts/setup installs it)
# links the same objects to the same programs in a tenth of the time; without it the compiler's
# default linker is used.
option(XOQ_FAST_LINKER "Link with mold where it is installed" ON)
if(XOQ_FAST_LINKER)
  find_program(XOQ_MOLD mold)
  if(XOQ_MOLD)
    add_link_options(-fuse-ld=mold)
  endif()
endif()
