# Compiles every .java file under DIRS into OUT with JAVAC (the list of
# generated files is known only after SWIG ran).
set(files)
foreach(dir ${DIRS})
  file(GLOB_RECURSE found ${dir}/*.java)
  list(APPEND files ${found})
endforeach()
execute_process(COMMAND ${JAVAC} -encoding UTF-8 --release 11 -Xlint:-removal -Xlint:-deprecation
                        -d ${OUT} ${files}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "javac failed")
endif()
