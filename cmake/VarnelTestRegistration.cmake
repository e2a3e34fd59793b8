# How a GoogleTest program's cases become CTest tests: one test per suite, listed when CTest runs.

# A sanitizer test program spends most of a short case's time starting up and, at its end, in the
# leak scan; one process per suite instead of one per case keeps every check and every case.
set(VARNEL_TEST_GROUPING "suite" CACHE STRING
    "CTest tests of a GoogleTest program: one per suite (suite) or one per case (case)")
set_property(CACHE VARNEL_TEST_GROUPING PROPERTY STRINGS suite case)
if(NOT VARNEL_TEST_GROUPING MATCHES "^(suite|case)$")
    message(FATAL_ERROR "VARNEL_TEST_GROUPING is \"${VARNEL_TEST_GROUPING}\"; it must be suite or case")
endif()
# The most cases one suite test runs: a longer suite runs in parts, so that its parts run side by side
# and no long suite holds up the end of a parallel run or comes near the test timeout (a folder may set
# a smaller number before its first test). Ten cases make some 530 tests of the 2,500 cases.
set(VARNEL_TEST_MAX_CASES 10)
# The exit status of a test program whose selected cases all passed or were skipped, some skipped
# (tests/support/TestRun.cpp): CTest reports such a test as skipped rather than passed.
set(VARNEL_TEST_SKIPPED_EXIT_CODE 77)
set(VARNEL_TEST_DISCOVERY "${CMAKE_CURRENT_LIST_DIR}/VarnelTestDiscovery.cmake")
set(VARNEL_TEST_CASE_RESULT "${CMAKE_CURRENT_LIST_DIR}/varnel-case-result")

# varnel_register_test_program(<program> CASE_COST <cost> [LABELS ...] [ENVIRONMENT ...])
# Lists the cases of <program> each time CTest reads the tests (the list is made again whenever the
# program is newer) and adds the CTest tests of its suites; a case whose suite or name begins with
# DISABLED_ is a disabled CTest test of its own.
function(varnel_register_test_program program)
    cmake_parse_arguments(ARG "" "CASE_COST" "LABELS;ENVIRONMENT" ${ARGN})
    set(settings "${CMAKE_CURRENT_BINARY_DIR}/${program}_ctest.cmake")
    set(content "")
    foreach(pair IN ITEMS
            "PROGRAM;$<TARGET_FILE:${program}>" "PREFIX;${program}:" "SETTINGS;${settings}"
            "LIST;${CMAKE_CURRENT_BINARY_DIR}/${program}_ctest_list.cmake"
            "GROUPING;${VARNEL_TEST_GROUPING}" "MAX_CASES;${VARNEL_TEST_MAX_CASES}"
            "CASE_COST;${ARG_CASE_COST}" "SKIPPED_EXIT_CODE;${VARNEL_TEST_SKIPPED_EXIT_CODE}"
            "WORKING_DIRECTORY;${CMAKE_CURRENT_BINARY_DIR}" "CASE_RESULT;${VARNEL_TEST_CASE_RESULT}")
        list(GET pair 0 key)
        list(GET pair 1 value)
        string(APPEND content "set(VARNEL_TEST_${key} [==[${value}]==])\n")
    endforeach()
    string(APPEND content "set(VARNEL_TEST_LABELS [==[${ARG_LABELS}]==])\n"
                          "set(VARNEL_TEST_ENVIRONMENT [==[${ARG_ENVIRONMENT}]==])\n"
                          "if(EXISTS \"\${VARNEL_TEST_PROGRAM}\")\n"
                          "    include([==[${VARNEL_TEST_DISCOVERY}]==])\n"
                          "else()\n"
                          "    add_test(${program}_NOT_BUILT ${program}_NOT_BUILT)\n"
                          "endif()\n")
    file(GENERATE OUTPUT "${settings}" CONTENT "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${settings}")
endfunction()
