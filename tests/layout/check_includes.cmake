# The layering of the code generator's folders, read from the `#include "<folder>/...`
# lines of every source and header under CODER_DIR:
#   CHECK=core   coder/core includes nothing of another coder folder but platform/
#                (the host layer below it).
# Prints every offending include and fails when there is one. Cycles between folders,
# of any length, are what tools/deps/folder-includes finds (CoderLayout.NoFolderCycles).
cmake_minimum_required(VERSION 3.16)

if(NOT DEFINED CODER_DIR OR NOT CHECK STREQUAL "core")
  message(FATAL_ERROR "usage: cmake -DCODER_DIR=<coder> -DCHECK=core -P check_includes.cmake")
endif()

file(GLOB entries RELATIVE ${CODER_DIR} ${CODER_DIR}/*)
set(folders "")
foreach(entry ${entries})
  if(IS_DIRECTORY ${CODER_DIR}/${entry})
    list(APPEND folders ${entry})
  endif()
endforeach()

# The includes of coder/core that reach another folder but platform/.
set(problems "")
file(GLOB_RECURSE sources ${CODER_DIR}/core/*.h ${CODER_DIR}/core/*.cpp)
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"[A-Za-z0-9_]+/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([A-Za-z0-9_]+)/.*" "\\1" to "${line}")
    if(to IN_LIST folders AND NOT to STREQUAL "core" AND NOT to STREQUAL "platform")
      file(RELATIVE_PATH rel ${CODER_DIR} ${source})
      list(APPEND problems "${rel}: ${line}")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "coder folder layering broken:\n  ${text}")
endif()
message(STATUS "coder folder layering holds (${CHECK})")
