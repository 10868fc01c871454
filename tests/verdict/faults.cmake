# Read by ctest with the tests of CMakeLists.txt beside: with FAULT=all, a disabled test and
# one whose program the build never made.
if("$ENV{FAULT}" STREQUAL all)
  add_test(disabled ${CMAKE_CURRENT_LIST_DIR}/fault.sh passes)
  set_tests_properties(disabled PROPERTIES DISABLED TRUE)
  add_test(never_built ${CMAKE_CURRENT_LIST_DIR}/never_built)
endif()
