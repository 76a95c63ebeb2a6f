# A folder's private header is included from that folder alone:
#   cmake -DROOT=<source root> -DHEADER=<name> -DHOME=<folder> -P check_private_header.cmake
# Looks at every `#include` line of the sources and headers under coder/, controller/,
# tools/, tests/ and sysfiles/ that names HEADER (alone or after a folder) and fails,
# naming each one, when one lies outside HOME.
cmake_minimum_required(VERSION 3.16)

if(NOT DEFINED ROOT OR NOT DEFINED HEADER OR NOT DEFINED HOME)
  message(FATAL_ERROR "usage: cmake -DROOT=<dir> -DHEADER=<name> -DHOME=<folder> -P check_private_header.cmake")
endif()

string(REPLACE "." "[.]" pattern "${HEADER}")
set(problems "")
set(found 0)
foreach(top coder controller tools tests sysfiles)
  file(GLOB_RECURSE sources ${ROOT}/${top}/*.h ${ROOT}/${top}/*.hpp ${ROOT}/${top}/*.c ${ROOT}/${top}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]+[\"<]([^\">]*/)?${pattern}[\">]")
    if(lines)
      file(RELATIVE_PATH rel ${ROOT} ${source})
      get_filename_component(folder ${rel} DIRECTORY)
      if(folder STREQUAL HOME)
        math(EXPR found "${found} + 1")
      else()
        list(APPEND problems "${rel}")
      endif()
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "${HEADER} is private to ${HOME}/, but is included by:\n  ${text}")
endif()
if(found EQUAL 0)
  message(FATAL_ERROR "no file of ${HOME}/ includes ${HEADER}: the check looks for the wrong name")
endif()
message(STATUS "${HEADER} is included from ${HOME}/ alone (${found} files)")
