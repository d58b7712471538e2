# GoogleTest from Debian's sources, built with the cross compiler.
set(TAVIMO_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${TAVIMO_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Our hook header for Google Test's platform parts comes before its own (tests/support/gtest_custom).
target_include_directories(gtest BEFORE PUBLIC ${PROJECT_SOURCE_DIR}/tests/support/gtest_custom)
# The tests run on the oldest supported Windows too.
target_compile_definitions(gtest PRIVATE ${TAVIMO_WINDOWS_FLOOR})
target_compile_definitions(gtest_main PRIVATE ${TAVIMO_WINDOWS_FLOOR})

# Every test needs the private Wine environment of scripts/wine-env.sh: run outside it, the tests would
# clean the caches and settings of the developer's own Wine prefix and home. This check runs first and
# every test requires it.
add_test(NAME wine_environment COMMAND ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/CheckWineEnvironment.cmake)
set_tests_properties(wine_environment PROPERTIES FIXTURES_SETUP wine_environment)

# tavimo_add_gtest(name SOURCES a.cpp ... LIBS lib ... [TIMEOUT s] [RUN_SERIAL] [DESKTOP])
# DESKTOP: the test shows and activates windows, so it takes the desktop for itself.
# One GoogleTest executable, one CTest entry per GoogleTest suite, found when CTest starts
# (cmake/TavimoSuites.cmake) and named <name>.<suite>; CTest runs them through wine (the toolchain's
# emulator). More settings for every entry of an executable: tavimo_gtest_properties.
function(tavimo_add_gtest name)
    cmake_parse_arguments(ARG "RUN_SERIAL;DESKTOP" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tavimo_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} gtest gtest_main)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    tavimo_gtest_properties(${name} TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 WINEDEBUG=-all)
    if(ARG_DESKTOP)
        tavimo_gtest_properties(${name} RESOURCE_LOCK desktop)
    endif()
    if(ARG_RUN_SERIAL)
        tavimo_gtest_properties(${name} RUN_SERIAL TRUE)
    endif()
    tavimo_gtest_suites(${name} ${name})
endfunction()

# tavimo_gtest_properties(name [TIMEOUT s] [RUN_SERIAL b] [PASS re] [FAIL re] [ENVIRONMENT k=v ...]
#                         [RESOURCE_LOCK lock ...])
# Settings for every suite entry of test executable `name`; lists are appended to. The entries run
# through the target's CROSSCOMPILING_EMULATOR (wine, or a wrapper in front of it).
function(tavimo_gtest_properties name)
    cmake_parse_arguments(ARG "" "TIMEOUT;RUN_SERIAL;PASS;FAIL" "ENVIRONMENT;RESOURCE_LOCK" ${ARGN})
    foreach(single TIMEOUT RUN_SERIAL PASS FAIL)
        if(DEFINED ARG_${single})
            set_property(TARGET ${name} PROPERTY TAVIMO_TEST_${single} "${ARG_${single}}")
        endif()
    endforeach()
    foreach(multiple ENVIRONMENT RESOURCE_LOCK)
        if(ARG_${multiple})
            set_property(TARGET ${name} APPEND PROPERTY TAVIMO_TEST_${multiple} ${ARG_${multiple}})
        endif()
    endforeach()
endfunction()

# tavimo_gtest_suites(name entry [ENVIRONMENT k=v ...]): the suites of executable `name` as CTest
# entries <entry>.<suite>, with its settings and, for this run only, more environment. Another `entry`
# runs the same suites once more (for example with Wine reporting an older Windows).
function(tavimo_gtest_suites name entry)
    cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${entry}_suites.cmake)
    # Each list goes into the script as one bracket argument per element, so that a value with blanks
    # or a semicolon stays whole.
    set(open "[==[")
    set(close "]==]")
    set(next "${close} ${open}")
    macro(tavimo_list_argument var property)
        set(${var} "${open}$<JOIN:$<TARGET_PROPERTY:${name},${property}>,${next}>${close}")
    endmacro()
    tavimo_list_argument(emulator CROSSCOMPILING_EMULATOR)
    tavimo_list_argument(environment TAVIMO_TEST_ENVIRONMENT)
    tavimo_list_argument(locks TAVIMO_TEST_RESOURCE_LOCK)
    # The suites are listed through plain wine, whatever runs them.
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "${next}" lister)
    list(JOIN ARG_ENVIRONMENT "${next}" extra)
    file(GENERATE OUTPUT ${script} CONTENT "include(${open}${PROJECT_SOURCE_DIR}/cmake/TavimoSuites.cmake${close})
tavimo_add_suites(NAME ${open}${entry}${close} EXE ${open}$<TARGET_FILE:${name}>${close}
    LISTER ${open}${lister}${close}
    EMULATOR ${emulator}
    TIMEOUT ${open}$<TARGET_PROPERTY:${name},TAVIMO_TEST_TIMEOUT>${close}
    RUN_SERIAL ${open}$<TARGET_PROPERTY:${name},TAVIMO_TEST_RUN_SERIAL>${close}
    PASS ${open}$<TARGET_PROPERTY:${name},TAVIMO_TEST_PASS>${close}
    FAIL ${open}$<TARGET_PROPERTY:${name},TAVIMO_TEST_FAIL>${close}
    ENVIRONMENT ${environment} ${open}${extra}${close}
    RESOURCE_LOCK ${locks})
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
