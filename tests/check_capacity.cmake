# Checks that every capacity the header, the manual and the README state is the library's
# own: the number of `constexpr int MAX_ITENS = N;` in src/lista.cpp. A document states the
# capacity as "N entries" (line breaks and a C comment's leading " * " may fall between the two
# words); the diagnostic line quoted in the manual, which starts with "lista: ", shows a count of
# entries instead and is left out. Each document must state the capacity at least once, so that
# a rewording this check no longer recognises fails it instead of passing unseen.
#   cmake -DROOT=SOURCE_DIR -P check_capacity.cmake
set(SOURCE ${ROOT}/src/lista.cpp)
set(DOCUMENTS ${ROOT}/src/lista.h ${ROOT}/man/lista.3 ${ROOT}/README.md)
file(READ "${SOURCE}" code)
if(NOT code MATCHES "constexpr int MAX_ITENS = ([0-9]+);")
  message(FATAL_ERROR "cannot find `constexpr int MAX_ITENS = <number>;` in ${SOURCE}")
endif()
set(capacity ${CMAKE_MATCH_1})

set(failures 0)
foreach(document IN LISTS DOCUMENTS)
  file(STRINGS "${document}" lines)
  set(text "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^lista: ")
      string(APPEND text " ${line}")
    endif()
  endforeach()
  string(REGEX MATCHALL "[0-9]+[ \t*]+entries" statements "${text}")
  if(NOT statements)
    message(SEND_ERROR "${document} states no capacity (\"${capacity} entries\")")
    math(EXPR failures "${failures} + 1")
  endif()
  foreach(statement IN LISTS statements)
    string(REGEX MATCH "^[0-9]+" number "${statement}")
    if(NOT number EQUAL capacity)
      message(SEND_ERROR "${document} says \"${number} entries\"; the capacity is ${capacity}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
  list(LENGTH statements found)
  message(STATUS "${document}: ${found} statement(s) of the capacity")
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} statement(s) of the capacity disagree with ${SOURCE}")
endif()
