# The newest entry of CHANGELOG.md (its first "## " heading) names VERSION, and every capacity
# the header, the manual and the README state ("N entries", a comment's " * " or a line break
# between the words) is the library's MAX_ITENS; each states it at least once, so that a wording
# this no longer reads fails. The manual's quoted diagnostics ("lista: ...") count entries.
#   cmake -DROOT=SOURCE_DIR -DVERSION=x.y.z -P check_docs.cmake
cmake_policy(VERSION 3.18)
file(STRINGS ${ROOT}/CHANGELOG.md headings REGEX "^## ")
list(GET headings 0 newest)
if(NOT newest MATCHES "^## ${VERSION}( |$)")
  message(SEND_ERROR "the newest entry of CHANGELOG.md is '${newest}', not ${VERSION}")
endif()
file(READ ${ROOT}/src/lista.cpp code)
if(NOT code MATCHES "constexpr int MAX_ITENS = ([0-9]+);")
  message(FATAL_ERROR "no `constexpr int MAX_ITENS = N;` in src/lista.cpp")
endif()
set(capacity ${CMAKE_MATCH_1})
foreach(document src/lista.h man/lista.3 README.md)
  file(STRINGS ${ROOT}/${document} lines)
  list(FILTER lines EXCLUDE REGEX "^lista: ")
  string(REGEX MATCHALL "[0-9]+[ \t*;]+entries" statements "${lines}")
  if(NOT statements)
    message(SEND_ERROR "${document} states no capacity (\"${capacity} entries\")")
  endif()
  foreach(statement IN LISTS statements)
    if(NOT statement MATCHES "^${capacity}[^0-9]")
      message(SEND_ERROR "${document} says \"${statement}\"; the capacity is ${capacity}")
    endif()
  endforeach()
endforeach()
