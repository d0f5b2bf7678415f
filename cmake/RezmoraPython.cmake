# Finds the Python the module is built for and pybind11, and sets REZMORA_PYTHON_FOUND.
#
# The module is built for Debian's own Python 3 (/usr/bin/python3), which is the one Debian's
# package and its dist-packages folder serve, even where another python3 (a virtual environment,
# pyenv) comes first on PATH. -DPython_EXECUTABLE=... builds it for another interpreter.

if(NOT DEFINED Python_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python the module is built for")
endif()

set(REZMORA_PYTHON_FOUND OFF)
find_package(Python 3.8 QUIET COMPONENTS Interpreter Development.Module)
if(Python_FOUND)
  # pybind11 sees that Python was found with FindPython and builds against that interpreter.
  find_package(pybind11 2.6 CONFIG QUIET)
  if(pybind11_FOUND)
    set(REZMORA_PYTHON_FOUND ON)
  endif()
endif()
