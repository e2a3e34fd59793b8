# Helpers that give every target of the project the same include root, standard and warnings.

# Warnings as errors on our own code only.
function(varnel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                             -Wimplicit-fallthrough -Werror)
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
endfunction()

# varnel_test(<name> SOURCES ... DEPS ...)
# A GoogleTest executable; fixtures are found through VARNEL_TEST_DATA_DIR (the test's own folder)
# and VARNEL_CORPUS_DIR, never through the current directory.
function(varnel_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        VARNEL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        VARNEL_CORPUS_DIR="${VARNEL_CORPUS_DIR}")
    varnel_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
