# lista_builds(TOP_LEVEL SHARED_LIBS TESTING TESTS): what the project builds, from whether it is
# the top-level project and the values of BUILD_SHARED_LIBS, BUILD_TESTING and LISTA_BUILD_TESTS,
# each empty when unset and otherwise in any spelling if() takes as true or false. Sets, in the
# caller's scope, lista_kinds to the kinds of library and lista_build_tests to ON or OFF.
# The top-level project builds both kinds unless BUILD_SHARED_LIBS is set: true builds the shared
# library alone, false the static one alone. Added to another project, it builds one kind, as the
# parent's BUILD_SHARED_LIBS says (static when the parent leaves it unset). The tests follow
# BUILD_TESTING; added to another project, only when LISTA_BUILD_TESTS asks for them too.
# tests/check_builds.cmake checks it for every spelling.
function(lista_builds top_level shared_libs testing tests)
  if(top_level AND shared_libs STREQUAL "")
    set(lista_kinds static shared PARENT_SCOPE)
  elseif(shared_libs)
    set(lista_kinds shared PARENT_SCOPE)
  else()
    set(lista_kinds static PARENT_SCOPE)
  endif()
  if(testing AND (top_level OR tests))
    set(lista_build_tests ON PARENT_SCOPE)
  else()
    set(lista_build_tests OFF PARENT_SCOPE)
  endif()
endfunction()

# lista_self_check(VALUE BUILD_TYPE CONFIGURATION_TYPES): where the self-check is compiled in, from
# LISTA_SELF_CHECK, CMAKE_BUILD_TYPE and CMAKE_CONFIGURATION_TYPES. Empty: the Debug configuration
# alone, decided per configuration when the code is compiled (so that a tree configured again with
# another build type, or a multi-config generator's Debug, gets it right); a boolean in any
# spelling forces it on or off; another word (maybe, Debug) stops with a message. Sets
# lista_self_check_definition, the definitions for any target compiling src/lista.cpp (the value
# twice: src/lista.cpp stops when a -DLISTA_SELF_CHECK in the flags, which come after, disagrees),
# and lista_self_check_build, ON or OFF, or empty with a multi-config generator when it depends on
# the configuration. tests/check_builds.cmake checks it for every spelling.
function(lista_self_check value build_type configuration_types)
  string(TOUPPER "${value}" upper)
  set(in $<CONFIG:Debug>)
  set(build OFF)
  if(NOT upper MATCHES "^(|ON|OFF|TRUE|FALSE|YES|NO|Y|N|1|0)$")
    message(FATAL_ERROR " LISTA_SELF_CHECK is '${value}': give ON or OFF (or another boolean),"
                        " or leave it empty for the Debug configuration only")
  elseif(value)
    set(in 1)
    set(build ON)
  elseif(NOT value STREQUAL "")
    set(in 0)
  elseif(configuration_types)
    set(build "")
  elseif(build_type MATCHES "^[Dd][Ee][Bb][Uu][Gg]$")
    set(build ON)
  endif()
  set(lista_self_check_definition LISTA_SELF_CHECK=${in} LISTA_SELF_CHECK_BUILD=${in} PARENT_SCOPE)
  set(lista_self_check_build "${build}" PARENT_SCOPE)
endfunction()
