# Writes the reference of the Java classes under DIRS into OUT with JAVADOC.
set(files)
foreach(dir ${DIRS})
  file(GLOB_RECURSE found ${dir}/*.java)
  list(APPEND files ${found})
endforeach()
execute_process(COMMAND ${JAVADOC} -quiet -encoding UTF-8 -Xdoclint:all,-missing -d ${OUT} ${files}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "javadoc failed")
endif()
