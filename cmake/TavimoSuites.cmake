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
    if(ARG_TIMEOUT)
        set_tests_properties(${entries} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    endif()
    if(ARG_ENVIRONMENT)
        set_tests_properties(${entries} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
    if(ARG_RESOURCE_LOCK)
        set_tests_properties(${entries} PROPERTIES RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
    endif()
    if(ARG_RUN_SERIAL)
        set_tests_properties(${entries} PROPERTIES RUN_SERIAL TRUE)
    endif()
    if(ARG_PASS)
        set_tests_properties(${entries} PROPERTIES PASS_REGULAR_EXPRESSION "${ARG_PASS}")
    endif()
    if(ARG_FAIL)
        set_tests_properties(${entries} PROPERTIES FAIL_REGULAR_EXPRESSION "${ARG_FAIL}")
    endif()
endfunction()
