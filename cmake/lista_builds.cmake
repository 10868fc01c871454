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
