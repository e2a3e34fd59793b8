# Test-time listing of one GoogleTest program into CTest tests: one test per suite (or per case), and
# one that runs the whole program.
#
# CTest includes this file (through the settings file that varnel_register_test_program writes) each
# time it reads the tests, with these variables set:
#   VARNEL_TEST_PROGRAM        the test program
#   VARNEL_TEST_PREFIX         "<program>:", the start of the name of each of its CTest tests
#   VARNEL_TEST_SETTINGS       the settings file that includes this one
#   VARNEL_TEST_LIST           the file of CTest commands made from the program's list of cases
#   VARNEL_TEST_GROUPING       "suite": one CTest test per suite, "case": one per case
#   VARNEL_TEST_MAX_CASES      the most cases one CTest test runs; a larger suite is split in parts
#   VARNEL_TEST_CASE_COST      the COST of one case (CTest starts the costliest tests first)
#   VARNEL_TEST_LABELS, VARNEL_TEST_ENVIRONMENT   properties of every test of the program
#   VARNEL_TEST_SKIPPED_EXIT_CODE   the exit status of a run whose cases passed or were skipped
#   VARNEL_TEST_WORKING_DIRECTORY   where the tests run
#   VARNEL_TEST_CASE_RESULT    the script that reads one case's result (cmake/varnel-case-result)
# A sanitizer test program costs far more to start and to end (the leak scan) than most of its cases
# take, so a suite runs in one process, which writes GoogleTest's XML report; every case is still a
# CTest test of its own, which reads its result from that report (a fixture ties it to its suite's run,
# so `ctest -R` of one case runs its suite first). The test <program>:whole runs all suites together.

# CTest reads this file without the project's cmake_minimum_required: the policies of today's CMake.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

# Quotes <text> as a CMake bracket argument, safe for any test or case name.
function(varnel_bracket out text)
    set(${out} "[==[${text}]==]" PARENT_SCOPE)
endfunction()

# Appends to `varnel_list` the commands of one CTest test <program>:<name> that runs the cases <filter>
# selects. The program's name tells suites of the same name in two programs apart.
function(varnel_list_test name filter cases)
    varnel_bracket(quoted_name "${VARNEL_TEST_PREFIX}${name}")
    varnel_bracket(program "${VARNEL_TEST_PROGRAM}")
    varnel_bracket(argument "--gtest_filter=${filter}")
    varnel_bracket(directory "${VARNEL_TEST_WORKING_DIRECTORY}")
    math(EXPR cost "${cases} * ${VARNEL_TEST_CASE_COST}")
    string(APPEND varnel_list "add_test(${quoted_name} ${program} ${argument})\n"
                              "set_tests_properties(${quoted_name} PROPERTIES WORKING_DIRECTORY ${directory}"
                              " SKIP_RETURN_CODE ${VARNEL_TEST_SKIPPED_EXIT_CODE} COST ${cost}")
    if(VARNEL_TEST_LABELS)
        varnel_bracket(labels "${VARNEL_TEST_LABELS}")
        string(APPEND varnel_list " LABELS ${labels}")
    endif()
    if(VARNEL_TEST_ENVIRONMENT)
        varnel_bracket(environment "${VARNEL_TEST_ENVIRONMENT}")
        string(APPEND varnel_list " ENVIRONMENT ${environment}")
    endif()
    string(APPEND varnel_list ")\n")
    set(varnel_list "${varnel_list}" PARENT_SCOPE)
endfunction()

# Appends the CTest test <program>:<name> that runs the cases <filter> selects in one process, writing
# GoogleTest's XML report, and one CTest test <program>:<suite>.<case> per case that reads the case's
# result from it. The run itself fails only on a crash, a sanitizer report or a failure outside the cases.
function(varnel_list_group name filter suite)
    set(cases ${ARGN})
    list(LENGTH cases count)
    string(REGEX REPLACE ":$" "" program_name "${VARNEL_TEST_PREFIX}")
    string(MAKE_C_IDENTIFIER "${name}" report_name)
    set(report "${VARNEL_TEST_WORKING_DIRECTORY}/test-reports/${program_name}/${report_name}.xml")
    varnel_bracket(quoted_name "${VARNEL_TEST_PREFIX}${name}")
    varnel_bracket(program "${VARNEL_TEST_PROGRAM}")
    varnel_bracket(argument "--gtest_filter=${filter}")
    varnel_bracket(output "--gtest_output=xml:${report}")
    varnel_bracket(directory "${VARNEL_TEST_WORKING_DIRECTORY}")
    set(environment ${VARNEL_TEST_ENVIRONMENT} VARNEL_TEST_CASES_APART=1)
    varnel_bracket(environment "${environment}")
    math(EXPR cost "${count} * ${VARNEL_TEST_CASE_COST}")
    string(APPEND varnel_list "add_test(${quoted_name} ${program} ${argument} ${output})\n"
                              "set_tests_properties(${quoted_name} PROPERTIES WORKING_DIRECTORY ${directory}"
                              " COST ${cost} ENVIRONMENT ${environment} FIXTURES_SETUP ${quoted_name}")
    set(labels "")
    if(VARNEL_TEST_LABELS)
        varnel_bracket(labels "${VARNEL_TEST_LABELS}")
        string(APPEND varnel_list " LABELS ${labels}")
        set(labels " LABELS ${labels}")
    endif()
    string(APPEND varnel_list ")\n")
    varnel_bracket(script "${VARNEL_TEST_CASE_RESULT}")
    varnel_bracket(report "${report}")
    varnel_bracket(suite_argument "${suite}")
    # A case also waits for its program's whole run (DEPENDS only orders, it requires no pass): CTest
    # starts the tests that others wait for before all the rest, so the whole runs start among the
    # suite runs, by their COST first, instead of after the last of them.
    varnel_bracket(whole "${VARNEL_TEST_PREFIX}whole")
    foreach(case IN LISTS cases)
        varnel_bracket(case_name "${VARNEL_TEST_PREFIX}${suite}.${case}")
        varnel_bracket(case_argument "${case}")
        string(APPEND varnel_list
               "add_test(${case_name} ${script} ${report} ${suite_argument} ${case_argument})\n"
               "set_tests_properties(${case_name} PROPERTIES FIXTURES_REQUIRED ${quoted_name} DEPENDS ${whole}"
               " SKIP_REGULAR_EXPRESSION [==[: case skipped]==]${labels})\n")
    endforeach()
    set(varnel_list "${varnel_list}" PARENT_SCOPE)
endfunction()

# Appends a disabled CTest test for a case GoogleTest does not run (DISABLED_ in its suite or name), so
# that CTest still reports it as not run.
function(varnel_list_disabled name)
    varnel_bracket(quoted_name "${VARNEL_TEST_PREFIX}${name}")
    varnel_bracket(program "${VARNEL_TEST_PROGRAM}")
    varnel_bracket(argument "--gtest_filter=${name}")
    string(APPEND varnel_list "add_test(${quoted_name} ${program} ${argument})\n"
                              "set_tests_properties(${quoted_name} PROPERTIES DISABLED TRUE)\n")
    set(varnel_list "${varnel_list}" PARENT_SCOPE)
endfunction()

# Appends the CTest test <program>:whole, which runs every case of the program in one process, as the
# suite runs never do: a state that one suite leaves behind for the whole process (a process-wide table
# or setting, an object leaked past its case) fails it where it would pass each suite alone. It reports
# only what failed (--gtest_brief); label `whole`. It is the longest test of its program and cannot be
# split, so the whole runs start before every suite run (their COST above any suite run's), the
# programs of the most cases first, and the short suite runs fill the end of a parallel run.
set(VARNEL_TEST_WHOLE_COST 100000)
function(varnel_list_whole cases)
    varnel_bracket(quoted_name "${VARNEL_TEST_PREFIX}whole")
    varnel_bracket(program "${VARNEL_TEST_PROGRAM}")
    varnel_bracket(directory "${VARNEL_TEST_WORKING_DIRECTORY}")
    set(labels ${VARNEL_TEST_LABELS} whole)
    varnel_bracket(labels "${labels}")
    set(environment ${VARNEL_TEST_ENVIRONMENT} VARNEL_TEST_WHOLE_PROGRAM=1)
    varnel_bracket(environment "${environment}")
    math(EXPR cost "${VARNEL_TEST_WHOLE_COST} + ${cases} * ${VARNEL_TEST_CASE_COST}")
    string(APPEND varnel_list "add_test(${quoted_name} ${program} --gtest_brief=1)\n"
                              "set_tests_properties(${quoted_name} PROPERTIES WORKING_DIRECTORY ${directory}"
                              " COST ${cost} LABELS ${labels} ENVIRONMENT ${environment})\n")
    set(varnel_list "${varnel_list}" PARENT_SCOPE)
endfunction()

# Appends the CTest tests of one suite and its cases (names without the suite).
function(varnel_list_suite suite)
    set(cases ${ARGN})
    set(enabled "")
    foreach(name IN LISTS cases)
        if(suite MATCHES "^DISABLED_|/DISABLED_" OR name MATCHES "^DISABLED_|/DISABLED_")
            varnel_list_disabled("${suite}.${name}")
        elseif(VARNEL_TEST_GROUPING STREQUAL "case")
            varnel_list_test("${suite}.${name}" "${suite}.${name}" 1)
        else()
            list(APPEND enabled "${name}")
        endif()
    endforeach()
    list(LENGTH enabled count)
    if(count EQUAL 0)
        # Nothing to group (every case disabled, or one test per case).
    elseif(count LESS_EQUAL VARNEL_TEST_MAX_CASES)
        varnel_list_group("${suite}" "${suite}.*" "${suite}" ${enabled})
    else()
        # A long suite in parts of equal size, at most VARNEL_TEST_MAX_CASES cases each, named <suite>#1,
        # <suite>#2, ...
        math(EXPR parts "(${count} + ${VARNEL_TEST_MAX_CASES} - 1) / ${VARNEL_TEST_MAX_CASES}")
        math(EXPR size "(${count} + ${parts} - 1) / ${parts}")
        foreach(part RANGE 1 ${parts})
            math(EXPR first "(${part} - 1) * ${size}")
            list(SUBLIST enabled ${first} ${size} chunk)
            set(selected ${chunk})
            list(TRANSFORM selected PREPEND "${suite}.")
            string(REPLACE ";" ":" filter "${selected}")
            varnel_list_group("${suite}#${part}" "${filter}" "${suite}" ${chunk})
        endforeach()
    endif()
    set(varnel_list "${varnel_list}" PARENT_SCOPE)
endfunction()

# Writes VARNEL_TEST_LIST from the program's --gtest_list_tests, or on failure a test that fails with
# the program's own output, so that a program that cannot list its cases is a failed test, not a
# silently empty folder.
function(varnel_write_test_list)
    execute_process(COMMAND "${VARNEL_TEST_PROGRAM}" --gtest_list_tests
                    WORKING_DIRECTORY "${VARNEL_TEST_WORKING_DIRECTORY}" TIMEOUT 120
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        file(REMOVE "${VARNEL_TEST_LIST}")
        message(WARNING "${VARNEL_TEST_PROGRAM} --gtest_list_tests failed (${result}):\n${output}${errors}")
        set(varnel_list "")
        varnel_list_test("NOT_LISTED" "*" 1)
        cmake_language(EVAL CODE "${varnel_list}")
        return()
    endif()
    # A case line may end in a comment of its parameter ("  # GetParam() = ..."), which can hold any
    # character; names themselves are identifiers, digits and "/".
    string(REGEX REPLACE "  #[^\n]*" "" output "${output}")
    string(REGEX REPLACE "[;\\[\\]]" "" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(varnel_list "")
    set(suite "")
    set(cases "")
    set(enabled 0)
    foreach(line IN LISTS lines)
        if(line MATCHES "^  ([^ ]+)$")
            list(APPEND cases "${CMAKE_MATCH_1}")
            if(NOT suite MATCHES "^DISABLED_|/DISABLED_" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_|/DISABLED_")
                math(EXPR enabled "${enabled} + 1")
            endif()
        elseif(line MATCHES "^([^ ]+)\\.$")
            if(NOT suite STREQUAL "")
                varnel_list_suite("${suite}" ${cases})
            endif()
            set(suite "${CMAKE_MATCH_1}")
            set(cases "")
        endif()
    endforeach()
    if(NOT suite STREQUAL "")
        varnel_list_suite("${suite}" ${cases})
    endif()
    if(enabled GREATER 0)
        varnel_list_whole(${enabled})
    endif()
    file(WRITE "${VARNEL_TEST_LIST}" "${varnel_list}")
endfunction()

if(NOT EXISTS "${VARNEL_TEST_LIST}" OR "${VARNEL_TEST_PROGRAM}" IS_NEWER_THAN "${VARNEL_TEST_LIST}"
   OR "${VARNEL_TEST_SETTINGS}" IS_NEWER_THAN "${VARNEL_TEST_LIST}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${VARNEL_TEST_LIST}")
    varnel_write_test_list()
endif()
if(EXISTS "${VARNEL_TEST_LIST}")
    include("${VARNEL_TEST_LIST}")
endif()
cmake_policy(POP)
