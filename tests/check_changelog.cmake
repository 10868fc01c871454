# Checks that the newest entry of the change log, its first "## " heading, names VERSION.
#   cmake -DCHANGELOG=CHANGELOG.md -DVERSION=x.y.z -P check_changelog.cmake
file(STRINGS "${CHANGELOG}" headings REGEX "^## ")
if(NOT headings)
  message(FATAL_ERROR "${CHANGELOG} has no entry (a line starting with \"## <version>\")")
endif()
list(GET headings 0 newest)
if(NOT newest MATCHES "^## ([^ ]+)")
  message(FATAL_ERROR "cannot read a version in \"${newest}\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the newest entry of ${CHANGELOG} is ${CMAKE_MATCH_1}, but the project is "
                      "version ${VERSION}: add an entry for ${VERSION}")
endif()
message(STATUS "${CHANGELOG}: the newest entry is ${VERSION}")
