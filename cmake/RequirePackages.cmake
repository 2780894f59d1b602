# Finds each package the build needs and, when one is missing, stops at once with the name
# of the Debian package to install instead of CMake's long search report.
# (scripts/install-deps installs all of them; `make build` runs it first.)
macro(zavro_require_qt component debian_package)
  find_package(Qt6 QUIET COMPONENTS ${component})
  if(NOT Qt6${component}_FOUND)
    message(FATAL_ERROR "Qt 6 ${component} not found: install the Debian package '${debian_package}' "
                        "(or run scripts/install-deps).")
  endif()
endmacro()

macro(zavro_require package debian_package)
  find_package(${package} QUIET ${ARGN})
  if(NOT ${package}_FOUND)
    message(FATAL_ERROR "${package} not found: install the Debian package '${debian_package}' "
                        "(or run scripts/install-deps).")
  endif()
endmacro()
