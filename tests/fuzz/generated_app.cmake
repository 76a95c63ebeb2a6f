# Writes the C program of a fixture application with coder, for a fuzz target that
# runs generated code: cmake -DCODER=<coder> -DCDR=<file> -DOUT=<dir> -DFILES=<a,b,..>
# -P generated_app.cmake (FILES separated by commas). coder runs from a link in an otherwise empty tree, so it
# writes the C files and builds no download module; the failed build keeps its files in
# the run's folder (CODER_KEEP_FAILED_RUN=1), from which they are taken. Every file of FILES is there
# afterwards (empty when this application has none); a C file that FILES does not
# name ends the build, so that the list is kept complete.
string(REPLACE "," ";" FILES "${FILES}")
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/tree/root/System/100 ${OUT}/tree/root/Simulation/100 ${OUT}/app)
file(CREATE_LINK ${CODER} ${OUT}/tree/root/System/100/coder SYMBOLIC)
get_filename_component(base ${CDR} NAME_WE)
file(COPY ${CDR} DESTINATION ${OUT}/app)
execute_process(COMMAND ${CMAKE_COMMAND} -E env CODER_KEEP_FAILED_RUN=1 ${OUT}/tree/root/System/100/coder ${base} AUTORUN
  WORKING_DIRECTORY ${OUT}/app RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(GLOB kept LIST_DIRECTORIES true ${OUT}/app/.coder-run.*)
foreach(folder ${kept})
  file(GLOB generated ${folder}/tmp_*)
  file(COPY ${generated} DESTINATION ${OUT}/app)
  file(REMOVE_RECURSE ${folder})
endforeach()
if(NOT EXISTS ${OUT}/app/tmp_hdr.h)
  message(FATAL_ERROR "coder wrote no program for ${CDR} (exit ${rc}):\n${log}")
endif()
file(GLOB written RELATIVE ${OUT}/app ${OUT}/app/tmp_*.c)
foreach(f ${written})
  list(FIND FILES ${f} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "coder wrote ${f}, which the fuzz target's file list does not name")
  endif()
endforeach()
foreach(f ${FILES})
  if(NOT EXISTS ${OUT}/app/${f})
    file(WRITE ${OUT}/app/${f} "/* not written for this application */\n")
  endif()
endforeach()
