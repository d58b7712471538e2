# Read by CTest when it starts (each test executable's TEST_INCLUDE_FILES entry, written by
# tavimo_add_gtest): asks the executable for its GoogleTest suites and adds one CTest entry per suite,
# named <executable>.<suite>, so `ctest -R Removal_EjectSwitch` runs that suite alone.
include(${CMAKE_CURRENT_LIST_DIR}/WineEnvironment.cmake)

# tavimo_add_suites(NAME n EXE path LISTER cmd... EMULATOR cmd... [TIMEOUT s] [RUN_SERIAL b]
#                   [ENVIRONMENT k=v...] [RESOURCE_LOCK l...] [PASS re] [FAIL re])
# LISTER runs the executable to list its suites, EMULATOR to run them.
function(tavimo_add_suites)
    cmake_parse_arguments(ARG "" "NAME;EXE;TIMEOUT;RUN_SERIAL;PASS;FAIL"
                          "LISTER;EMULATOR;ENVIRONMENT;RESOURCE_LOCK" ${ARGN})
    # Settings that were not given arrive as empty arguments.
    foreach(list LISTER EMULATOR ENVIRONMENT RESOURCE_LOCK)
        list(REMOVE_ITEM ARG_${list} "")
    endforeach()
    set(command ${ARG_EMULATOR} ${ARG_EXE} --gtest_color=no)
    set(suites)
    # Listing runs the executable under Wine: only inside the private environment, never in the
    # developer's own prefix. Outside it, the executable runs whole and the environment check fails.
    tavimo_in_wine_environment(inside)
    if(inside STREQUAL "TRUE")
        execute_process(COMMAND ${ARG_LISTER} ${ARG_EXE} --gtest_list_tests
                        OUTPUT_VARIABLE listing RESULT_VARIABLE listed TIMEOUT 120 ERROR_QUIET)
        if(listed EQUAL 0)
            string(REPLACE "\r" "" listing "${listing}")
            string(REPLACE "\n" ";" lines "${listing}")
            foreach(line IN LISTS lines)
                # "Suite." or "Prefix/Suite/0.  # TypeParam = ..." opens a suite; its tests are indented.
                if(line MATCHES "^([^ .#][^ ]*)\\.( |$)")
                    list(APPEND suites "${CMAKE_MATCH_1}")
                endif()
            endforeach()
        endif()
    endif()

    set(entries)
    if(suites)
        foreach(suite IN LISTS suites)
            add_test("${ARG_NAME}.${suite}" ${command} "--gtest_filter=${suite}.*")
            list(APPEND entries "${ARG_NAME}.${suite}")
        endforeach()
    else()
        add_test("${ARG_NAME}" ${command})
        list(APPEND entries "${ARG_NAME}")
    endif()
    # A skipped test is reported as skipped, never as passed: a suite with a skip counts as skipped.
    set_tests_properties(${entries} PROPERTIES FIXTURES_REQUIRED wine_environment
                         SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
    # Each given setting onto every entry: <argument>:<CTest property>.
    foreach(setting TIMEOUT:TIMEOUT ENVIRONMENT:ENVIRONMENT RESOURCE_LOCK:RESOURCE_LOCK RUN_SERIAL:RUN_SERIAL
                    PASS:PASS_REGULAR_EXPRESSION FAIL:FAIL_REGULAR_EXPRESSION)
        string(REPLACE ":" ";" setting "${setting}")
        list(GET setting 0 argument)
        list(GET setting 1 property)
        if(ARG_${argument})
            set_tests_properties(${entries} PROPERTIES ${property} "${ARG_${argument}}")
        endif()
    endforeach()
endfunction()
