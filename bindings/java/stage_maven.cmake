# Lays out what the Maven build of pom.xml takes, under STAGE: the Java
# sources of the directories DIRS in java/, and the native module LIB as
# resources/native/linux-x86_64/<its file name>.
file(REMOVE_RECURSE ${STAGE}/java ${STAGE}/resources)
foreach(dir ${DIRS})
  file(COPY ${dir}/ DESTINATION ${STAGE}/java/com FILES_MATCHING PATTERN "*.java")
endforeach()
get_filename_component(name ${LIB} NAME)
file(COPY ${LIB} DESTINATION ${STAGE}/resources/native/linux-x86_64)
