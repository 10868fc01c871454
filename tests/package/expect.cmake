# Runs PROGRAM, which must exit 0 having printed exactly the file EXPECTED.
#   cmake -DPROGRAM=FILE -DEXPECTED=FILE -P expect.cmake
execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE out RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM}: status ${status}, printed:\n${out}\nexpected:\n${expected}")
endif()
