# Installs BUILD as a package manager does, with DESTDIR into STAGE, and moves its PREFIX to
# MOVED; the Runtime component alone is the shared library and its soname link.
#   cmake -DBUILD=DIR -DCONFIG=C -DSTAGE=DIR -DPREFIX=P -DMOVED=DIR -P install.cmake
file(REMOVE_RECURSE ${STAGE} ${MOVED})
set(ENV{DESTDIR} ${STAGE}/whole)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --config ${CONFIG} RESULT_VARIABLE a)
set(ENV{DESTDIR} ${STAGE}/runtime)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --config ${CONFIG} --component Runtime
                RESULT_VARIABLE b)
if(a OR b)
  message(FATAL_ERROR "cmake --install ${BUILD} failed")
endif()
file(RENAME ${STAGE}/whole${PREFIX} ${MOVED})
file(GLOB_RECURSE runtime RELATIVE ${STAGE}/runtime${PREFIX} ${STAGE}/runtime${PREFIX}/*)
if(NOT runtime MATCHES "^[^;]*/liblista[.]so[.][0-9]+;[^;]*/liblista[.]so[.][0-9.]+$")
  message(FATAL_ERROR "the Runtime component holds: ${runtime}")
endif()
message(STATUS "${PREFIX} installed with DESTDIR and moved to ${MOVED}; Runtime: ${runtime}")
