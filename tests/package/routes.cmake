# The test build installed (the fixture); the consumer of this folder built against it and on the
# sources by add_subdirectory, under LTO, and by FetchContent (this version's tag, else the last
# commit) under a careful parent's warnings, all errors; man after the install; the documents'
# commands as printed.
set(package ${bin}/package)
lista_test(package_install package COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
           -DCONFIG=$<CONFIG> -DSTAGE=${package}/stage -DPREFIX=${CMAKE_INSTALL_PREFIX}
           -DMOVED=${package}/moved -P ${here}/package/install.cmake)
set(strict "-Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wcast-qual -Werror")
set(strict_cxx "${strict} -Wold-style-cast")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  string(APPEND strict_cxx " -Wuseless-cast")
endif()
set(lto "-O2 -flto -Wall -Werror")
set(tag v${PROJECT_VERSION})
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} rev-parse --verify --quiet ${tag}
                RESULT_VARIABLE no_tag OUTPUT_QUIET ERROR_QUIET)
if(no_tag)
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} rev-parse --verify HEAD OUTPUT_VARIABLE tag
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
string(JOIN "|" functions ${LISTA_FUNCTIONS})
foreach(route "subdirectory|-DCMAKE_PREFIX_PATH=${package}/moved|-DCMAKE_C_FLAGS=${lto}|-DCMAKE_CXX_FLAGS=${lto}"
        "fetch|-DLISTA_TAG=${tag}|-DCMAKE_C_FLAGS=${strict}|-DCMAKE_CXX_FLAGS=${strict_cxx}")
  string(REPLACE "|" ";" options "${route}")
  list(POP_FRONT options route)
  lista_test(package_${route} package NEEDS pkg-config COMMAND ${CMAKE_CTEST_COMMAND}
             --build-and-test ${here}/package ${package}/${route} --build-generator
             ${CMAKE_GENERATOR} --build-options --fresh -DROUTE=${route}
             -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
             -DLISTA_SOURCE=${PROJECT_SOURCE_DIR} -DLISTA_VERSION=${PROJECT_VERSION}
             -DLISTA_LIBDIR=${CMAKE_INSTALL_LIBDIR} -DLISTA_DOCDIR=${CMAKE_INSTALL_DOCDIR}
             -DLISTA_DOCS=${LISTA_INSTALL_DOCS} -DLISTA_SOVERSION=${LISTA_SOVERSION}
             "-DLISTA_FUNCTIONS=${functions}" ${options}
             --test-command ${CMAKE_CTEST_COMMAND} --output-on-failure --no-tests=error)
endforeach()
lista_test(man_installed_and_found docs NEEDS man col
           COMMAND ${here}/check_man.sh ${package}/moved ${PROJECT_SOURCE_DIR})
set_tests_properties(package_install PROPERTIES FIXTURES_SETUP lista_installed)
set_tests_properties(package_subdirectory man_installed_and_found
                     PROPERTIES FIXTURES_REQUIRED lista_installed)
foreach(document README.md CONTRIBUTING.md)
  lista_test(${document}_commands docs COMMAND ${here}/check_doc_commands.sh ${PROJECT_SOURCE_DIR}
             ${document})
endforeach()
