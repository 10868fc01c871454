# What the project builds for every spelling of BUILD_SHARED_LIBS, BUILD_TESTING and
# LISTA_BUILD_TESTS that CMake takes as true or false, unset too, as the top-level project and
# added to another (cmake/lista_builds.cmake): the kinds of library and whether the tests are built.
# Then where the self-check is compiled in for every spelling of LISTA_SELF_CHECK, with each build
# type and with a multi-config generator, and that any other word stops with a message naming it.
#   cmake -DROOT=SOURCE_DIR -P check_builds.cmake
cmake_minimum_required(VERSION 3.18)
include(${ROOT}/cmake/lista_builds.cmake)
# Run again with -DREFUSED=VALUE by the last check below: the value alone, which must stop it.
if(DEFINED REFUSED)
  lista_self_check("${REFUSED}" Debug "")
  return()
endif()
set(trues ON TRUE 1 on YES yes Y true On 2)
set(falses OFF FALSE 0 off NO no N false Off IGNORE NOTFOUND lista-NOTFOUND)
set(failures 0)
# expect(TOP_LEVEL SHARED_LIBS TESTING TESTS KINDS BUILD_TESTS)
function(expect top shared testing tests kinds build_tests)
  lista_builds("${top}" "${shared}" "${testing}" "${tests}")
  string(REPLACE ";" "+" kinds "${kinds}")
  string(REPLACE ";" "+" lista_kinds "${lista_kinds}")
  if(NOT lista_kinds STREQUAL kinds OR NOT lista_build_tests STREQUAL build_tests)
    message("FAIL: top level '${top}', BUILD_SHARED_LIBS '${shared}', BUILD_TESTING '${testing}',"
            " LISTA_BUILD_TESTS '${tests}': kinds ${lista_kinds}, tests ${lista_build_tests};"
            " expected kinds ${kinds}, tests ${build_tests}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()
# Unset: both kinds at the top, the static one in a parent that sets none; no tests there.
expect(ON "" ON "" "static;shared" ON)
expect(OFF "" "" "" static OFF)
foreach(value IN LISTS trues)
  foreach(top ON OFF)
    expect(${top} ${value} "" "" shared OFF)
  endforeach()
  expect(ON "" ${value} "" "static;shared" ON)
  expect(OFF "" ${value} ${value} static ON)
  expect(OFF "" ${value} "" static OFF)
  expect(OFF "" "" ${value} static OFF)
endforeach()
foreach(value IN LISTS falses)
  foreach(top ON OFF)
    expect(${top} ${value} "" "" static OFF)
  endforeach()
  expect(ON "" ${value} "" "static;shared" OFF)
  expect(OFF "" ON ${value} static OFF)
  expect(OFF "" ${value} ON static OFF)
endforeach()

# expect_self_check(VALUE BUILD_TYPE CONFIGURATION_TYPES IN BUILD): the definitions say IN (1 in
# every configuration, 0 in none, or $<CONFIG:Debug>) and lista_self_check_build is BUILD.
function(expect_self_check value type types in build)
  lista_self_check("${value}" "${type}" "${types}")
  set(want "LISTA_SELF_CHECK=${in};LISTA_SELF_CHECK_BUILD=${in}")
  if(NOT lista_self_check_definition STREQUAL want
     OR NOT "${lista_self_check_build}" STREQUAL build)
    message("FAIL: LISTA_SELF_CHECK '${value}', build type '${type}', configurations '${types}':"
            " ${lista_self_check_definition}, build '${lista_self_check_build}';"
            " expected ${want}, build '${build}'")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()
set(multi "Debug;Release;RelWithDebInfo;MinSizeRel")
set(self_trues ON TRUE 1 on YES yes Y y true On)
set(self_falses OFF FALSE 0 off NO no N n false Off)
# Empty: decided per configuration, the Debug one in any case; a single-config build says which.
foreach(type Debug debug DEBUG dEbUg)
  expect_self_check("" ${type} "" $<CONFIG:Debug> ON)
endforeach()
foreach(type "" None Release RelWithDebInfo MinSizeRel Debug2 NotDebug)
  expect_self_check("" "${type}" "" $<CONFIG:Debug> OFF)
endforeach()
expect_self_check("" "" "${multi}" $<CONFIG:Debug> "")
expect_self_check("" Debug "${multi}" $<CONFIG:Debug> "")
# A boolean forces it, whatever the build type or generator.
foreach(type "" Debug Release)
  foreach(value IN LISTS self_trues)
    expect_self_check(${value} "${type}" "" 1 ON)
    expect_self_check(${value} "${type}" "${multi}" 1 ON)
  endforeach()
  foreach(value IN LISTS self_falses)
    expect_self_check(${value} "${type}" "" 0 OFF)
    expect_self_check(${value} "${type}" "${multi}" 0 OFF)
  endforeach()
endforeach()
# Any other word, even one if() takes as true or false, stops with a message that names it.
set(refused maybe Debug debug 2 IGNORE NOTFOUND lista-NOTFOUND "ON OFF" " ON")
foreach(value IN LISTS refused)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} "-DREFUSED=${value}"
                          -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(FIND "${out}" "LISTA_SELF_CHECK is '${value}':" at)
  if(status EQUAL 0 OR at EQUAL -1)
    message("FAIL: LISTA_SELF_CHECK '${value}': status ${status}, output: ${out}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

list(LENGTH trues t)
list(LENGTH falses f)
list(LENGTH self_trues st)
list(LENGTH self_falses sf)
list(LENGTH refused r)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} cases failed")
endif()
message("every spelling of ${t} true and ${f} false values, and unset, builds what it should;"
        " LISTA_SELF_CHECK empty and in ${st} true and ${sf} false spellings puts the self-check"
        " where it should, and ${r} other words stop")
