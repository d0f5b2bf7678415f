# Run by CPack once the files of every package are staged, before they are packed: removes the
# sections that only say which compiler built a file (.comment, .note), which strip leaves in
# the programs and the module, and strips the static libraries of their debugging symbols, as
# Debian's dh_strip does. Archives are written without time stamps or owners, so that the
# package comes out the same on every build.

if(NOT CPACK_REZMORA_OBJCOPY OR NOT CPACK_REZMORA_STRIP)
  message(FATAL_ERROR "objcopy and strip are needed to package Rezmora (Debian package binutils)")
endif()
# CPack's staging folder, holding one folder per component.
if(NOT IS_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}")
  message(FATAL_ERROR "CPack's staging folder is unknown: '${CPACK_TEMPORARY_DIRECTORY}'")
endif()

set(compiler_notes --remove-section=.comment --remove-section=.note)
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 8 HEX)
  if(magic MATCHES "^7f454c46")  # "\x7fELF": a program or a shared object
    set(command ${CPACK_REZMORA_OBJCOPY} ${compiler_notes} "${file}")
  elseif(magic STREQUAL "213c617263683e0a")  # "!<arch>\n": a static library
    set(command ${CPACK_REZMORA_STRIP} --strip-debug --enable-deterministic-archives
        ${compiler_notes} "${file}")
  else()
    continue()
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not strip ${file}: ${error}")
  endif()
endforeach()
