# The layering of the code generator's folders, read from the `#include "<folder>/...`
# lines of every source and header under CODER_DIR:
#   CHECK=core   coder/core includes nothing of another coder folder but platform/
#                (the host layer below it).
#   CHECK=pairs  no two coder folders include each other, but for the pairs named in
#                KNOWN ("a/b;c/d", each pair with its names in alphabetical order).
# Prints every offending include or pair and fails when there is one.
cmake_minimum_required(VERSION 3.16)

if(NOT DEFINED CODER_DIR OR NOT DEFINED CHECK)
  message(FATAL_ERROR "usage: cmake -DCODER_DIR=<coder> -DCHECK=core|pairs -P check_includes.cmake")
endif()

file(GLOB entries RELATIVE ${CODER_DIR} ${CODER_DIR}/*)
set(folders "")
foreach(entry ${entries})
  if(IS_DIRECTORY ${CODER_DIR}/${entry})
    list(APPEND folders ${entry})
  endif()
endforeach()

# For each folder, the other folders it includes; for CHECK=core the offending lines.
set(problems "")
foreach(from ${folders})
  file(GLOB_RECURSE sources ${CODER_DIR}/${from}/*.h ${CODER_DIR}/${from}/*.cpp)
  set(uses_${from} "")
  foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"[A-Za-z0-9_]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([A-Za-z0-9_]+)/.*" "\\1" to "${line}")
      if(NOT to STREQUAL from AND to IN_LIST folders)
        list(APPEND uses_${from} ${to})
        if(CHECK STREQUAL "core" AND from STREQUAL "core" AND NOT to STREQUAL "platform")
          file(RELATIVE_PATH rel ${CODER_DIR} ${source})
          list(APPEND problems "${rel}: ${line}")
        endif()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES uses_${from})
endforeach()

if(CHECK STREQUAL "pairs")
  foreach(a ${folders})
    foreach(b ${uses_${a}})
      if(a STRLESS b AND a IN_LIST uses_${b} AND NOT "${a}/${b}" IN_LIST KNOWN)
        list(APPEND problems "${a}/ and ${b}/ include each other")
      endif()
    endforeach()
  endforeach()
elseif(NOT CHECK STREQUAL "core")
  message(FATAL_ERROR "CHECK must be core or pairs, not '${CHECK}'")
endif()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "coder folder layering broken:\n  ${text}")
endif()
message(STATUS "coder folder layering holds (${CHECK})")
