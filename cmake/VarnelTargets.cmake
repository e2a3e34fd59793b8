# Helpers that give every target of the project the same include root, standard and warnings.

include(VarnelTestRegistration)

# Warnings as errors on our own code only.
function(varnel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                             -Wimplicit-fallthrough -Werror)
    # clang warns about a constant that nothing reads (-Wunused-const-variable, part of -Wall there);
    # GCC only when asked, so the g++ builds ask too and a stray constant stops them as it stops clang.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wunused-const-variable=1)
    endif()
    # GCC 12 reports std::string concatenations as overlapping copies at -O3 (GCC bug 105651), a
    # false positive that would stop optimised builds.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
endfunction()

# varnel_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# A static library of core code; includes are written from the source root ("model/xml/XMLNode.h").
function(varnel_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_compile_features(${name} PUBLIC cxx_std_20)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    varnel_warnings(${name})
    set_property(GLOBAL APPEND PROPERTY VARNEL_CORE_TARGETS ${name})
endfunction()

# varnel_qt_library(<name> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# Window code on Qt 6 Widgets (a ui/ folder, or shell/ui); moc runs on its headers. Core targets may
# never depend on one of these (checked by varnel_check_core_without_qt).
function(varnel_qt_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_compile_features(${name} PUBLIC cxx_std_20)
    target_link_libraries(${name} PUBLIC Qt6::Widgets ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    varnel_warnings(${name})
    set_property(GLOBAL APPEND PROPERTY VARNEL_WINDOW_TARGETS ${name})
endfunction()

# Sets `out` to every target and library `target` links, directly or through other targets.
function(varnel_link_closure target out)
    set(pending ${target})
    set(seen "")
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(TARGET ${current})
            get_target_property(aliased ${current} ALIASED_TARGET)
            if(aliased)
                list(APPEND pending ${aliased})
            endif()
            get_target_property(imported ${current} IMPORTED)
            if(NOT imported)
                get_target_property(links ${current} LINK_LIBRARIES)
                if(links)
                    list(APPEND pending ${links})
                endif()
            endif()
            get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
            if(interface)
                list(APPEND pending ${interface})
            endif()
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configuration when a core target (varnel_library) links Qt or window code, directly or
# through another target: everything the batch mode and the tests need must build without Qt.
function(varnel_check_core_without_qt)
    get_property(core GLOBAL PROPERTY VARNEL_CORE_TARGETS)
    get_property(window GLOBAL PROPERTY VARNEL_WINDOW_TARGETS)
    foreach(target IN LISTS core)
        varnel_link_closure(${target} closure)
        foreach(current IN LISTS closure)
            if(current MATCHES "^Qt[0-9]*::" OR current IN_LIST window)
                message(FATAL_ERROR "Core target ${target} depends on window code (${current}); "
                                    "core code must build without Qt")
            endif()
        endforeach()
    endforeach()
endfunction()

# The layers in their order (docs/ARCHITECTURE.md), lowest first.
set(VARNEL_LAYER_ORDER platform model harmony document styles engine forms compose view exchange shell)

# The layer of a target: the top-level folder of the source tree it is defined in, and its rank in
# VARNEL_LAYER_ORDER (-1 for a folder outside the order).
function(varnel_layer_of target folder_out rank_out)
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${dir}")
    string(REGEX REPLACE "/.*" "" top "${relative}")
    list(FIND VARNEL_LAYER_ORDER "${top}" rank)
    set(${folder_out} ${top} PARENT_SCOPE)
    set(${rank_out} ${rank} PARENT_SCOPE)
endfunction()

# Fails the configuration when a window target links, directly or through other targets, a core target
# of a layer above its own folder's: the link graph keeps the rule the folder test checks on includes, so
# that the window base never links the layout pass and no dialog links more than its subject needs.
function(varnel_check_window_layers)
    get_property(core GLOBAL PROPERTY VARNEL_CORE_TARGETS)
    get_property(window GLOBAL PROPERTY VARNEL_WINDOW_TARGETS)
    foreach(target IN LISTS window)
        varnel_layer_of(${target} folder rank)
        if(rank LESS 0)
            continue()
        endif()
        varnel_link_closure(${target} closure)
        foreach(current IN LISTS closure)
            if(current IN_LIST core)
                varnel_layer_of(${current} linkedFolder linkedRank)
                if(linkedRank GREATER rank)
                    message(FATAL_ERROR "Window target ${target} (${folder}/) links ${current} (${linkedFolder}/), "
                                        "a core layer above its own; see docs/ARCHITECTURE.md")
                endif()
            endif()
        endforeach()
    endforeach()
endfunction()

# varnel_test(<name> SOURCES ... DEPS ...)
# One topic of GoogleTest tests. Its sources compile as the object library <name>, so a topic keeps its
# own compile definitions and target dependencies (target_compile_definitions(<name> ...),
# add_dependencies(<name> ...); a library or program its cases load or run, named there, is built with
# its program: varnel_test_runtime_targets), and are linked with every other topic of the same tests/ folder into
# one program, <folder>_tests (tests/shell/ui gives shell_ui_tests): one link per folder instead of one
# per topic. CTest runs the cases of one GoogleTest suite together, in one process, as the test <suite>
# (varnel_register_test_program; VARNEL_TEST_GROUPING=case gives one test per case). Fixtures are found through VARNEL_TEST_DATA_DIR (the topic's own folder), the shipped data
# through VARNEL_SOURCE_DATA_DIR and the example material through VARNEL_CORPUS_DIR, never through the
# current directory or the source file's own path.
function(varnel_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    varnel_test_program(program FALSE)
    varnel_test_topic(${name} ${program} "${ARG_SOURCES}" "${ARG_DEPS}")
endfunction()

# varnel_qt_test(<name> SOURCES ... DEPS ...)
# A topic of tests of window code: as varnel_test, but its folder's window tests form a program of their
# own, <folder>_qt_tests, whose main creates the QApplication on the offscreen platform, so dialogs and
# windows are driven by scripted input (QTest) without a display. Its tests carry the label `qt`.
function(varnel_qt_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    varnel_test_program(program TRUE)
    set_target_properties(${program} PROPERTIES AUTOMOC ON)
    varnel_test_topic(${name} ${program} "${ARG_SOURCES}" "${ARG_DEPS};Qt6::Test;Qt6::Widgets")
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# The test program of the calling folder (created on first use) into <out>.
function(varnel_test_program out qt)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REPLACE "/" "_" program "${folder}")
    if(qt)
        string(APPEND program "_qt_tests")
    else()
        string(APPEND program "_tests")
    endif()
    if(NOT TARGET ${program})
        varnel_test_cores_at_end()
        add_executable(${program})
        varnel_warnings(${program})
        # CTest starts the tests of the highest COST first; a folder of long tests sets VARNEL_TEST_COST
        # (seconds a test may take) so that they do not begin last and hold up the end of the run.
        set(cost 1)
        if(DEFINED VARNEL_TEST_COST)
            set(cost ${VARNEL_TEST_COST})
        endif()
        if(qt)
            target_link_libraries(${program} PRIVATE varnel_qt_test_main GTest::gmock GTest::gtest)
            varnel_register_test_program(${program} CASE_COST ${cost} LABELS qt
                                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        else()
            target_link_libraries(${program} PRIVATE varnel_test_main GTest::gmock GTest::gtest)
            varnel_register_test_program(${program} CASE_COST ${cost})
        endif()
    endif()
    set(${out} ${program} PARENT_SCOPE)
endfunction()

# The object library <name> of one topic, linked into <program>.
function(varnel_test_topic name program sources deps)
    add_library(${name} OBJECT ${sources})
    target_link_libraries(${name} PUBLIC ${deps} GTest::gmock GTest::gtest)
    target_compile_definitions(${name} PRIVATE
        VARNEL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        VARNEL_SOURCE_DATA_DIR="${PROJECT_SOURCE_DIR}/data"
        VARNEL_CORPUS_DIR="${VARNEL_CORPUS_DIR}")
    varnel_warnings(${name})
    set_target_properties(${name} PROPERTIES VARNEL_TEST_PROGRAM ${program})
    target_link_libraries(${program} PRIVATE ${name})
    # Read once the folder has given the topic its definitions and dependencies (a deferred call's
    # arguments are expanded when it runs: the name goes in now, through EVAL).
    cmake_language(EVAL CODE "cmake_language(DEFER CALL varnel_test_runtime_targets [[${name}]])")
endfunction()

# Makes the program of the topic <name> depend on what its cases load or run: each target named by
# $<TARGET_FILE:...> in the topic's compile definitions and each given to add_dependencies(<name> ...).
# The dependencies of an object library only order the compilation of its sources (Ninja does not wait
# for a shared library to be linked), so without this `--target <folder>_tests` would leave them unbuilt.
function(varnel_test_runtime_targets name)
    get_target_property(program ${name} VARNEL_TEST_PROGRAM)
    get_target_property(definitions ${name} COMPILE_DEFINITIONS)
    get_target_property(targets ${name} MANUALLY_ADDED_DEPENDENCIES)
    if(NOT targets)
        set(targets "")
    endif()
    string(REGEX MATCHALL "\\$<TARGET_FILE:[^>]+>" files "${definitions}")
    foreach(file IN LISTS files)
        string(REGEX REPLACE "^\\$<TARGET_FILE:([^>]+)>$" "\\1" target "${file}")
        list(APPEND targets ${target})
    endforeach()
    if(targets)
        list(REMOVE_DUPLICATES targets)
        add_dependencies(${program} ${targets})
    endif()
endfunction()
