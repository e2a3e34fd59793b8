# Test-time listing of one GoogleTest program into CTest tests: one test per suite (or per case), and
# the run of the whole program.
#
# CTest includes this file (through the settings file that varnel_register_test_program writes) each
# time it reads the tests, with these variables set:
#   VARNEL_TEST_PROGRAM        the test program
#   VARNEL_TEST_PREFIX         "<program>:", the start of the name of each of its CTest tests
#   VARNEL_TEST_SETTINGS       the settings file that includes this one
#   VARNEL_TEST_LIST           the file of CTest commands made from the program's list of cases
#   VARNEL_TEST_GROUPING       "suite": one CTest test per suite, "case": one per case
#   VARNEL_TEST_MAX_CASES      the most cases one CTest test runs; a larger suite is split in parts
#   VARNEL_TEST_SLOW_MAX_CASES the same for a slow suite
#   VARNEL_TEST_CASE_COST      the COST of one case (CTest starts the costliest tests first)
#   VARNEL_TEST_LABELS, VARNEL_TEST_ENVIRONMENT   properties of every test of the program
#   VARNEL_TEST_SKIPPED_EXIT_CODE   the exit status of a run whose cases passed or were skipped
#   VARNEL_TEST_WORKING_DIRECTORY   where the tests run
#   VARNEL_TEST_CASE_RESULT    the script that reads one case's result (cmake/varnel-case-result)
#   VARNEL_TEST_QUICK_TIMEOUT, VARNEL_TEST_SLOW_TIMEOUT   the timeouts of quick and slow tests
#   VARNEL_TEST_SLOW_SUITES    the suites of label `slow` (varnel_test_costs)
#   VARNEL_TEST_CHILD_PROCESS_SUITES   the suites left out of the whole run (varnel_test_costs)
#   VARNEL_TEST_WHOLE_PARTS    the number of processes of the whole run (empty: one)
# A sanitizer test program costs far more to start and to end (the leak scan) than most of its cases
# take, so a suite runs in one process, which writes GoogleTest's XML report; every case is still a
# CTest test of its own, which reads its result from that report (a fixture ties it to its suite's run,
# so `ctest -R` of one case runs its suite first). The test <program>:whole (or its parts, <program>:whole#n)
# runs all suites together.
# Every test that starts the program takes one slot of the resource "cores" (VarnelTestRegistration).

# CTest reads this file without the project's cmake_minimum_required: the policies of today's CMake.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

# Quotes <text> as a CMake bracket argument, safe for any test or case name.
function(varnel_bracket out text)
    set(${out} "[==[${text}]==]" PARENT_SCOPE)
endfunction()

# Whether the suite <suite> is one of the names in the list <names> (`out` TRUE or FALSE): a
# parametrised suite by its name without its instantiation's prefix ("Chorales/GoldenTest" as
# GoldenTest), a typed one without its type's number ("ListTest/0" as ListTest).
function(varnel_suite_in out suite names)
    string(REGEX REPLACE "^[^/]+/" "" unprefixed "${suite}")
    string(REGEX REPLACE "/[0-9]+$" "" untyped "${suite}")
    if(suite IN_LIST names OR unprefixed IN_LIST names OR untyped IN_LIST names)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# The properties every test that starts the program has, for a test of cost <kind> (quick, slow or
# whole), into `out`: its working directory, label, timeout and slot of the cores.
function(varnel_run_properties out kind)
    varnel_bracket(directory "${VARNEL_TEST_WORKING_DIRECTORY}")
    set(labels ${VARNEL_TEST_LABELS} ${kind})
    varnel_bracket(labels "${labels}")
    if(kind STREQUAL "quick")
        set(timeout ${VARNEL_TEST_QUICK_TIMEOUT})
    else()
        set(timeout ${VARNEL_TEST_SLOW_TIMEOUT})
    endif()
    set(${out} " WORKING_DIRECTORY ${directory} LABELS ${labels} TIMEOUT ${timeout} RESOURCE_GROUPS cores:1"
        PARENT_SCOPE)
endfunction()

# The COST of a test of <cases> cases of cost <kind> into `out`: the whole runs start first, then the
# slow suites' runs, the programs and suites of the most cases first, and the quick runs fill the end.
set(VARNEL_TEST_WHOLE_COST 100000)
set(VARNEL_TEST_SLOW_COST 10000)
function(varnel_cost out kind cases)
    math(EXPR cost "${cases} * ${VARNEL_TEST_CASE_COST}")
    if(kind STREQUAL "whole")
        math(EXPR cost "${cost} + ${VARNEL_TEST_WHOLE_COST}")
    elseif(kind STREQUAL "slow")
        math(EXPR cost "${cost} + ${VARNEL_TEST_SLOW_COST}")
    endif()
    set(${out} ${cost} PARENT_SCOPE)
endfunction()

# Appends to `varnel_list` the commands of one CTest test <program>:<name> that runs the cases <filter>
# selects. The program's name tells suites of the same name in two programs apart.
function(varnel_list_test name filter cases kind)
    varnel_bracket(quoted_name "${VARNEL_TEST_PREFIX}${name}")
    varnel_bracket(program "${VARNEL_TEST_PROGRAM}")
    varnel_bracket(argument "--gtest_filter=${filter}")
    varnel_run_properties(properties ${kind})
    varnel_cost(cost ${kind} ${cases})
    string(APPEND varnel_list "add_test(${quoted_name} ${program} ${argument})\n"
                              "set_tests_properties(${quoted_name} PROPERTIES${properties}"
                              " SKIP_RETURN_CODE ${VARNEL_TEST_SKIPPED_EXIT_CODE} COST ${cost}")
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
function(varnel_list_group name filter suite kind)
    set(cases ${ARGN})
    list(LENGTH cases count)
    string(REGEX REPLACE ":$" "" program_name "${VARNEL_TEST_PREFIX}")
    string(MAKE_C_IDENTIFIER "${name}" report_name)
    set(report "${VARNEL_TEST_WORKING_DIRECTORY}/test-reports/${program_name}/${report_name}.xml")
    varnel_bracket(quoted_name "${VARNEL_TEST_PREFIX}${name}")
    varnel_bracket(program "${VARNEL_TEST_PROGRAM}")
    varnel_bracket(argument "--gtest_filter=${filter}")
    varnel_bracket(output "--gtest_output=xml:${report}")
    set(environment ${VARNEL_TEST_ENVIRONMENT} VARNEL_TEST_CASES_APART=1)
    varnel_bracket(environment "${environment}")
    varnel_run_properties(properties ${kind})
    varnel_cost(cost ${kind} ${count})
    string(APPEND varnel_list "add_test(${quoted_name} ${program} ${argument} ${output})\n"
                              "set_tests_properties(${quoted_name} PROPERTIES${properties} COST ${cost}"
                              " ENVIRONMENT ${environment} FIXTURES_SETUP ${quoted_name})\n")
    set(labels ${VARNEL_TEST_LABELS} ${kind})
    varnel_bracket(labels "${labels}")
    varnel_bracket(script "${VARNEL_TEST_CASE_RESULT}")
    varnel_bracket(report "${report}")
    varnel_bracket(suite_argument "${suite}")
    # A case also waits for its program's whole run (DEPENDS only orders, it requires no pass): CTest
    # starts the tests that others wait for before all the rest, so the whole runs start among the
    # suite runs, by their COST first, instead of after the last of them.
    set(whole "")
    if(varnel_whole_names)
        varnel_bracket(whole "${varnel_whole_names}")
        set(whole " DEPENDS ${whole}")
    endif()
    foreach(case IN LISTS cases)
        varnel_bracket(case_name "${VARNEL_TEST_PREFIX}${suite}.${case}")
        varnel_bracket(case_argument "${case}")
        string(APPEND varnel_list
               "add_test(${case_name} ${script} ${report} ${suite_argument} ${case_argument})\n"
               "set_tests_properties(${case_name} PROPERTIES FIXTURES_REQUIRED ${quoted_name}${whole}"
               " SKIP_REGULAR_EXPRESSION [==[: case skipped]==] LABELS ${labels}"
               " TIMEOUT ${VARNEL_TEST_QUICK_TIMEOUT})\n")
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

# The enabled cases of the suite <suite> (names without the suite) into `out`; a DISABLED_ one is
# listed as a disabled test.
function(varnel_enabled_cases out suite)
    set(enabled "")
    foreach(name IN LISTS ARGN)
        if(suite MATCHES "^DISABLED_|/DISABLED_" OR name MATCHES "^DISABLED_|/DISABLED_")
            varnel_list_disabled("${suite}.${name}")
        else()
            list(APPEND enabled "${name}")
        endif()
    endforeach()
    set(${out} ${enabled} PARENT_SCOPE)
    set(varnel_list "${varnel_list}" PARENT_SCOPE)
endfunction()

# Appends the CTest tests of one suite and its enabled cases (names without the suite).
function(varnel_list_suite suite)
    set(enabled ${ARGN})
    list(LENGTH enabled count)
    varnel_suite_in(slow "${suite}" "${VARNEL_TEST_SLOW_SUITES}")
    set(kind quick)
    set(most ${VARNEL_TEST_MAX_CASES})
    if(slow)
        set(kind slow)
        set(most ${VARNEL_TEST_SLOW_MAX_CASES})
    endif()
    if(count EQUAL 0)
        # Nothing to run (every case disabled).
    elseif(VARNEL_TEST_GROUPING STREQUAL "case")
        foreach(name IN LISTS enabled)
            varnel_list_test("${suite}.${name}" "${suite}.${name}" 1 ${kind})
        endforeach()
    elseif(count LESS_EQUAL most)
        varnel_list_group("${suite}" "${suite}.*" "${suite}" ${kind} ${enabled})
    else()
        # A long suite in parts of equal size, at most `most` cases each, named <suite>#1, <suite>#2, ...
        math(EXPR parts "(${count} + ${most} - 1) / ${most}")
        math(EXPR size "(${count} + ${parts} - 1) / ${parts}")
        foreach(part RANGE 1 ${parts})
            math(EXPR first "(${part} - 1) * ${size}")
            list(SUBLIST enabled ${first} ${size} chunk)
            set(selected ${chunk})
            list(TRANSFORM selected PREPEND "${suite}.")
            string(REPLACE ";" ":" filter "${selected}")
            varnel_list_group("${suite}#${part}" "${filter}" "${suite}" ${kind} ${chunk})
        endforeach()
    endif()
    set(varnel_list "${varnel_list}" PARENT_SCOPE)
endfunction()

# The whole run: every suite of the program in one process, as the suite runs never have them, so
# that a state one case leaves behind for the whole process (a process-wide table or setting, an object
# leaked past its case) fails a case of another suite where each suite alone would pass. It reports only
# what failed (--gtest_brief); label `whole`. A suite of VARNEL_TEST_CHILD_PROCESS_SUITES is left out:
# its cases do their work in child processes and leave nothing in this one. A program of
# VARNEL_TEST_WHOLE_PARTS parts runs its cases in that many processes, <program>:whole#1, ..., with
# GoogleTest's sharding: part k runs the k-th case of the program and every n-th after it, in the
# program's order, so that each part holds cases of every suite of more than n cases and of about as many
# others; two cases of different parts never meet in one process (consecutive cases of one suite meet in
# the suite's own run). Sets `varnel_whole_names` (the names of the whole run's tests) and
# `varnel_whole_filter` (their filter) in the caller's scope.
function(varnel_plan_whole)
    set(left_out "")
    set(count 0)
    foreach(index IN LISTS varnel_suite_indices)
        set(suite "${varnel_suite_${index}}")
        list(LENGTH varnel_cases_${index} cases)
        if(cases EQUAL 0)
            continue()
        endif()
        varnel_suite_in(apart "${suite}" "${VARNEL_TEST_CHILD_PROCESS_SUITES}")
        if(apart)
            list(APPEND left_out "${suite}.*")
        else()
            math(EXPR count "${count} + ${cases}")
        endif()
    endforeach()
    set(parts 1)
    if(VARNEL_TEST_WHOLE_PARTS MATCHES "^[1-9][0-9]*$")
        set(parts ${VARNEL_TEST_WHOLE_PARTS})
    endif()
    if(parts GREATER count)
        set(parts ${count})
    endif()
    set(names "")
    if(count EQUAL 0)
        # No case to run together.
    elseif(parts EQUAL 1)
        list(APPEND names "${VARNEL_TEST_PREFIX}whole")
    else()
        foreach(part RANGE 1 ${parts})
            list(APPEND names "${VARNEL_TEST_PREFIX}whole#${part}")
        endforeach()
    endif()
    set(filter "*")
    if(left_out)
        string(REPLACE ";" ":" filter "-${left_out}")
    endif()
    set(varnel_whole_names "${names}" PARENT_SCOPE)
    set(varnel_whole_filter "${filter}" PARENT_SCOPE)
    set(varnel_whole_cases ${count} PARENT_SCOPE)
endfunction()

# Appends the tests of the whole run that varnel_plan_whole planned.
function(varnel_list_whole)
    varnel_bracket(program "${VARNEL_TEST_PROGRAM}")
    varnel_bracket(argument "--gtest_filter=${varnel_whole_filter}")
    varnel_run_properties(properties whole)
    list(LENGTH varnel_whole_names parts)
    if(parts EQUAL 0)
        return()
    endif()
    # The cost of a part by its share of the cases, so that the programs of the most cases start first.
    math(EXPR cases "${varnel_whole_cases} / ${parts}")
    varnel_cost(cost whole ${cases})
    math(EXPR last "${parts} - 1")
    foreach(part RANGE ${last})
        list(GET varnel_whole_names ${part} name)
        varnel_bracket(quoted_name "${name}")
        set(environment ${VARNEL_TEST_ENVIRONMENT} VARNEL_TEST_WHOLE_PROGRAM=1)
        if(parts GREATER 1)
            list(APPEND environment GTEST_TOTAL_SHARDS=${parts} GTEST_SHARD_INDEX=${part})
        endif()
        varnel_bracket(environment "${environment}")
        string(APPEND varnel_list "add_test(${quoted_name} ${program} --gtest_brief=1 ${argument})\n"
                                  "set_tests_properties(${quoted_name} PROPERTIES${properties} COST ${cost}"
                                  " ENVIRONMENT ${environment})\n")
    endforeach()
    set(varnel_list "${varnel_list}" PARENT_SCOPE)
endfunction()

# Appends a failing test <program>:SUITE_LISTS when varnel_test_costs names a suite the program does
# not have (a renamed suite, a typing error), which would otherwise be quietly quick or in the whole run.
function(varnel_check_suite_lists)
    set(unknown "")
    foreach(name IN LISTS VARNEL_TEST_SLOW_SUITES VARNEL_TEST_CHILD_PROCESS_SUITES)
        set(found FALSE)
        foreach(index IN LISTS varnel_suite_indices)
            varnel_suite_in(found "${varnel_suite_${index}}" "${name}")
            if(found)
                break()
            endif()
        endforeach()
        if(NOT found)
            list(APPEND unknown "${name}")
        endif()
    endforeach()
    if(unknown)
        list(REMOVE_DUPLICATES unknown)
        string(REPLACE ";" " " unknown "${unknown}")
        varnel_bracket(quoted_name "${VARNEL_TEST_PREFIX}SUITE_LISTS")
        varnel_bracket(message "varnel_test_costs names suites the program does not have: ${unknown}")
        string(APPEND varnel_list "add_test(${quoted_name} /bin/sh -c [==[echo \"$0\"; exit 1]==] ${message})\n")
        set(varnel_list "${varnel_list}" PARENT_SCOPE)
    endif()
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
        varnel_list_test("NOT_LISTED" "*" 1 quick)
        cmake_language(EVAL CODE "${varnel_list}")
        return()
    endif()
    # A case line may end in a comment of its parameter ("  # GetParam() = ..."), which can hold any
    # character; names themselves are identifiers, digits and "/".
    string(REGEX REPLACE "  #[^\n]*" "" output "${output}")
    string(REGEX REPLACE "[;\\[\\]]" "" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    # The suites first (varnel_suite_<n>, their enabled cases in varnel_cases_<n>), then their tests, the
    # whole run's among them: the cases wait for the whole run's tests, which need the list of suites.
    set(varnel_list "")
    set(varnel_suite_indices "")
    set(index -1)
    set(cases "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^  ([^ ]+)$")
            list(APPEND cases "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^([^ ]+)\\.$")
            if(index GREATER_EQUAL 0)
                varnel_enabled_cases(varnel_cases_${index} "${varnel_suite_${index}}" ${cases})
            endif()
            math(EXPR index "${index} + 1")
            list(APPEND varnel_suite_indices ${index})
            set(varnel_suite_${index} "${CMAKE_MATCH_1}")
            set(cases "")
        endif()
    endforeach()
    if(index GREATER_EQUAL 0)
        varnel_enabled_cases(varnel_cases_${index} "${varnel_suite_${index}}" ${cases})
    endif()
    varnel_plan_whole()
    foreach(index IN LISTS varnel_suite_indices)
        varnel_list_suite("${varnel_suite_${index}}" ${varnel_cases_${index}})
    endforeach()
    varnel_list_whole()
    varnel_check_suite_lists()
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
