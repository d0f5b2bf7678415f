# Debian's hardening flags for the programs and the Python module: fortified libc calls, a stack
# protector, format-string checks, and a read-only relocation table bound at start-up. They are
# taken from dpkg-buildflags, as a Debian package build would, so that they follow the
# distribution's defaults.
#
# Only for optimised builds: _FORTIFY_SOURCE warns without optimisation, and the sanitizer
# builds compile at -O0 with warnings as errors. The build type keeps its own optimisation and
# debug information; -O and -g are not taken from dpkg-buildflags. Nor is the prefix map, which
# hardens nothing: it names the worktree, so that compiles would no longer be shared through
# ccache between worktrees.

option(REZMORA_DEBIAN_HARDENING "Build with Debian's hardening flags from dpkg-buildflags" OFF)

if(REZMORA_DEBIAN_HARDENING)
  find_program(REZMORA_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT REZMORA_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "REZMORA_DEBIAN_HARDENING needs dpkg-buildflags (Debian package dpkg-dev)")
  endif()

  # flags KIND VARIABLE: the hardening part of dpkg-buildflags' KIND (CPPFLAGS, CXXFLAGS or
  # LDFLAGS) as a list.
  function(rezmora_debian_flags kind variable)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${REZMORA_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed: ${result}")
    endif()
    separate_arguments(flags UNIX_COMMAND "${output}")
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|f[a-z]*-prefix-map=.*)$")
    set(${variable} ${flags} PARENT_SCOPE)
  endfunction()

  rezmora_debian_flags(CPPFLAGS rezmora_hardening_cppflags)
  rezmora_debian_flags(CXXFLAGS rezmora_hardening_cxxflags)
  rezmora_debian_flags(LDFLAGS rezmora_hardening_ldflags)
  list(JOIN rezmora_hardening_cppflags " " cppflags)
  list(JOIN rezmora_hardening_cxxflags " " cxxflags)
  list(JOIN rezmora_hardening_ldflags " " ldflags)
  message(STATUS "Debian hardening: ${cppflags} ${cxxflags}, linked with ${ldflags}")
  add_compile_options(${rezmora_hardening_cppflags} ${rezmora_hardening_cxxflags})
  add_link_options(${rezmora_hardening_ldflags})
endif()
