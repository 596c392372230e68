# The API reference: cmake --build build --target docs (make docs) writes
# build/docs/html from the public headers, the README and pages that
# tools/doc_tables makes from the option registry, the message catalogue
# and the warning table. Needs Doxygen and Python 3; without them there is
# no docs target.
set(FOLVANE_DOCS_DIR ${CMAKE_CURRENT_BINARY_DIR}/docs)

add_executable(doc_tables EXCLUDE_FROM_ALL tools/doc_tables.cpp)
target_link_libraries(doc_tables PRIVATE folvane_core)

find_package(Doxygen QUIET)
find_package(Python3 QUIET COMPONENTS Interpreter)
if(DOXYGEN_FOUND AND Python3_Interpreter_FOUND)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/docs/Doxyfile.in ${FOLVANE_DOCS_DIR}/Doxyfile @ONLY)
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FOLVANE_DOCS_DIR}/pages
    COMMAND doc_tables ${CMAKE_CURRENT_SOURCE_DIR}/docs/option_meanings.txt ${FOLVANE_DOCS_DIR}/pages
    COMMAND ${CMAKE_COMMAND} -E remove_directory ${FOLVANE_DOCS_DIR}/html
    COMMAND ${DOXYGEN_EXECUTABLE} ${FOLVANE_DOCS_DIR}/Doxyfile
    COMMAND ${CMAKE_COMMAND} -E echo "API reference: ${FOLVANE_DOCS_DIR}/html/index.html"
    DEPENDS doc_tables
    WORKING_DIRECTORY ${FOLVANE_DOCS_DIR}
    COMMENT "Writing the API reference"
    VERBATIM)
endif()
