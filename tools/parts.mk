# The recipe of a part of make test that runs a build's tests, shared by the Makefile and by the
# test of a killed test run (tests/check_test_results.sh):
#   $(call tested_workflow,PRESET)
# runs the workflow preset PRESET (configure, build, test) and then checks its test preset's
# JUnit file with tools/test-results.py, which fails the part, in one line that names it and its
# failed tests, unless every registered test ran to its end. The workflow's own status is not
# trusted: a ctest killed by a signal leaves `cmake --workflow` exiting 0 (CMake 3.25), and a
# failed test is reported by the check, by name. The old file goes first, so that a run that
# writes none cannot pass on an earlier one.
test_results := $(dir $(lastword $(MAKEFILE_LIST)))test-results.py
define tested_workflow
	@rm -f build/$(1)/junit.xml
	-@env -u MAKELEVEL cmake --workflow --preset $(1)
	@$(test_results) check $@ $(1)
endef
