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
# What a test costs, in its label and its timeout (seconds): a suite run is `quick` unless its folder
# names its suite slow (varnel_test_costs); a whole run (label `whole`) may take as long as a slow one.
# Each limit is at least three times what the slowest test of its kind took in the test preset on an
# eight-core machine at a load of twice its cores (tests/README.md).
set(VARNEL_TEST_QUICK_TIMEOUT 300)
set(VARNEL_TEST_SLOW_TIMEOUT 600)
# A slow suite runs in parts of at most this many cases, so that its parts share the cores.
set(VARNEL_TEST_SLOW_MAX_CASES 5)
set(VARNEL_TEST_DISCOVERY "${CMAKE_CURRENT_LIST_DIR}/VarnelTestDiscovery.cmake")
set(VARNEL_TEST_CASE_RESULT "${CMAKE_CURRENT_LIST_DIR}/varnel-case-result")

# The number of test programs CTest runs at once: one per core this process may use (its CPU affinity,
# as taskset or a container's cpuset sets it, and a cgroup's CPU quota), unless VARNEL_TEST_CORES names
# another number. The test preset lets CTest start up to 64 tests; every test that starts a test
# program takes one slot of the resource "cores" of the file written here (the preset's
# resourceSpecFile), so no more of them run at once than there are slots.
set(VARNEL_TEST_CORES "" CACHE STRING
    "The most test programs CTest runs at once (empty: one per core the configuration may use)")

# The number of cores the quota of the cgroup folder `folder` allows into `out` (empty without one).
function(varnel_cgroup_quota folder out)
    set(quota "")
    if(EXISTS "${folder}/cpu.max")
        # cgroup v2: "<quota> <period>" in microseconds, or "max <period>".
        file(READ "${folder}/cpu.max" line)
        if(line MATCHES "^([0-9]+) ([0-9]+)")
            set(quota ${CMAKE_MATCH_1})
            set(period ${CMAKE_MATCH_2})
        endif()
    elseif(EXISTS "${folder}/cpu.cfs_quota_us" AND EXISTS "${folder}/cpu.cfs_period_us")
        # cgroup v1: the quota (-1 for none) and the period in files of their own.
        file(READ "${folder}/cpu.cfs_quota_us" quota)
        file(READ "${folder}/cpu.cfs_period_us" period)
        string(STRIP "${quota}" quota)
        string(STRIP "${period}" period)
        if(NOT quota MATCHES "^[0-9]+$" OR NOT period MATCHES "^[1-9][0-9]*$")
            set(quota "")
        endif()
    endif()
    if(NOT quota STREQUAL "")
        # Whole cores, at least one: a quota of 1.5 cores runs two programs at three quarters each.
        math(EXPR quota "(${quota} + ${period} - 1) / ${period}")
        if(quota LESS 1)
            set(quota 1)
        endif()
    endif()
    set(${out} "${quota}" PARENT_SCOPE)
endfunction()

# The number of cores this process may use into `out`.
function(varnel_usable_cores out)
    cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
    # nproc counts the cores of the process's CPU affinity (it also reads OpenMP's variables: unset).
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=OMP_NUM_THREADS --unset=OMP_THREAD_LIMIT nproc
                    RESULT_VARIABLE result OUTPUT_VARIABLE allowed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(result EQUAL 0 AND allowed MATCHES "^[1-9][0-9]*$" AND allowed LESS cores)
        set(cores ${allowed})
    endif()
    # The CPU quota of the process's cgroup and of the folders above it, where the hierarchy is mounted
    # as /proc/self/cgroup names it, and of the mount's own root (a container sees its cgroup there).
    set(folders "")
    if(EXISTS /proc/self/cgroup)
        file(STRINGS /proc/self/cgroup lines)
        foreach(line IN LISTS lines)
            if(line MATCHES "^0::(/.*)$")
                set(mount /sys/fs/cgroup)
            elseif(line MATCHES "^[0-9]+:([^:]*,)?cpu(,[^:]*)?:(/.*)$")
                set(mount /sys/fs/cgroup/cpu)
                set(CMAKE_MATCH_1 "${CMAKE_MATCH_3}")
            else()
                continue()
            endif()
            set(path "${CMAKE_MATCH_1}")
            while(NOT path STREQUAL "/" AND NOT path STREQUAL "")
                list(APPEND folders "${mount}${path}")
                get_filename_component(path "${path}" DIRECTORY)
            endwhile()
            list(APPEND folders "${mount}")
        endforeach()
    endif()
    foreach(folder IN LISTS folders)
        varnel_cgroup_quota("${folder}" quota)
        if(NOT quota STREQUAL "" AND quota LESS cores)
            set(cores ${quota})
        endif()
    endforeach()
    set(${out} ${cores} PARENT_SCOPE)
endfunction()

# Writes the resource file of the test preset (ctest-resources.json in the build folder).
function(varnel_test_resources)
    set(cores "${VARNEL_TEST_CORES}")
    if(cores STREQUAL "")
        varnel_usable_cores(cores)
    elseif(NOT cores MATCHES "^[1-9][0-9]*$")
        message(FATAL_ERROR "VARNEL_TEST_CORES is \"${cores}\"; it must be a number of cores or empty")
    endif()
    message(STATUS "Tests: up to ${cores} test programs at once")
    file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/ctest-resources.json" CONTENT
         "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"cores\": [{\"id\": \"0\", \"slots\": ${cores}}]}]}\n")
endfunction()

# Gives every test that add_test defines in the current folder, at the end of the folder's
# CMakeLists.txt, one slot of "cores" unless it names its own RESOURCE_GROUPS (the programs' suites get
# theirs from the discovery). Each folder with test programs or fuzz targets asks for it.
function(varnel_test_cores_at_end)
    get_property(asked DIRECTORY PROPERTY VARNEL_TEST_CORES_ASKED)
    if(NOT asked)
        set_property(DIRECTORY PROPERTY VARNEL_TEST_CORES_ASKED TRUE)
        cmake_language(DEFER CALL varnel_test_cores)
    endif()
endfunction()
function(varnel_test_cores)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_test_property(${test} RESOURCE_GROUPS groups)
        if(NOT groups)
            set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS "cores:1")
        endif()
    endforeach()
endfunction()

# varnel_test_costs(<program> [WHOLE_PARTS <parts>] [SLOW <suite>...] [CHILD_PROCESSES <suite>...])
# What the tests of the test program <program> (of the calling folder, after its first topic) cost; a
# suite by its name, without the prefix of a parametrised suite's instantiation.
#   SLOW: suites that take more than some ten seconds alone on a quiet machine, or several times that on
#     a busy one: their runs carry the label `slow` instead of `quick` and VARNEL_TEST_SLOW_TIMEOUT, run in
#     parts of at most VARNEL_TEST_SLOW_MAX_CASES cases and start before the quick ones.
#   CHILD_PROCESSES: suites whose cases do all their work in child processes (the parent only starts
#     them, waits and reads what they printed), so that they leave nothing behind in the test program's
#     own process: they run only in their suite runs, not again in the program's whole run.
#   WHOLE_PARTS: the whole run in that many processes, <program>:whole#1, ... (VarnelTestDiscovery.cmake,
#     varnel_plan_whole), for a program whose cases together take too long for one process on a busy
#     machine.
function(varnel_test_costs program)
    cmake_parse_arguments(ARG "" "WHOLE_PARTS" "SLOW;CHILD_PROCESSES" ${ARGN})
    if(NOT TARGET ${program} OR ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "varnel_test_costs: no test program ${program} or unknown ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    set_property(TARGET ${program} APPEND PROPERTY VARNEL_TEST_SLOW_SUITES ${ARG_SLOW})
    set_property(TARGET ${program} APPEND PROPERTY VARNEL_TEST_CHILD_PROCESS_SUITES ${ARG_CHILD_PROCESSES})
    if(DEFINED ARG_WHOLE_PARTS)
        if(NOT ARG_WHOLE_PARTS MATCHES "^[1-9][0-9]*$")
            message(FATAL_ERROR "varnel_test_costs: WHOLE_PARTS ${ARG_WHOLE_PARTS} is no number of parts")
        endif()
        set_property(TARGET ${program} PROPERTY VARNEL_TEST_WHOLE_PARTS ${ARG_WHOLE_PARTS})
    endif()
endfunction()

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
            "WORKING_DIRECTORY;${CMAKE_CURRENT_BINARY_DIR}" "CASE_RESULT;${VARNEL_TEST_CASE_RESULT}"
            "QUICK_TIMEOUT;${VARNEL_TEST_QUICK_TIMEOUT}" "SLOW_TIMEOUT;${VARNEL_TEST_SLOW_TIMEOUT}"
            "SLOW_MAX_CASES;${VARNEL_TEST_SLOW_MAX_CASES}"
            "SLOW_SUITES;$<TARGET_PROPERTY:${program},VARNEL_TEST_SLOW_SUITES>"
            "CHILD_PROCESS_SUITES;$<TARGET_PROPERTY:${program},VARNEL_TEST_CHILD_PROCESS_SUITES>"
            "WHOLE_PARTS;$<TARGET_PROPERTY:${program},VARNEL_TEST_WHOLE_PARTS>")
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
