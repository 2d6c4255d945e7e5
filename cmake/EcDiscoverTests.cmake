# Runs a test program's listing in JSON and writes one add_test per test case, named
# "<folder>.<file>.<Suite>.<Test>", with a time-out on every test. A test case may ask for a
# longer time-out by putting "Slow" in its suite name (300 s instead of 60 s).
#
# The tests of the folders that mostly wait (on the virtual instrument's clock, on a program they
# started) take one processor slot; the others, which compute or draw, take two. scripts/test
# runs more slots than the machine has cores, so the waiting tests overlap.

execute_process(
    COMMAND ${TEST_EXECUTABLE} --gtest_list_tests --gtest_output=json:${CTEST_FILE}.json
    WORKING_DIRECTORY ${TEST_WORKDIR}
    RESULT_VARIABLE result
    OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "listing the tests of ${TEST_EXECUTABLE} failed: ${result}")
endif()
file(READ ${CTEST_FILE}.json listing)

set(processors 2)
if(TEST_FOLDER MATCHES "^(engine|secm|link|instrument|control|macro)$")
    set(processors 1)
endif()

set(script "")
string(JSON suite_count LENGTH "${listing}" testsuites)
if(suite_count GREATER 0)
    math(EXPR last_suite "${suite_count} - 1")
    foreach(i RANGE ${last_suite})
        string(JSON suite GET "${listing}" testsuites ${i} name)
        string(JSON case_count LENGTH "${listing}" testsuites ${i} testsuite)
        if(case_count EQUAL 0)
            continue()
        endif()
        math(EXPR last_case "${case_count} - 1")
        foreach(j RANGE ${last_case})
            string(JSON name GET "${listing}" testsuites ${i} testsuite ${j} name)
            string(JSON file GET "${listing}" testsuites ${i} testsuite ${j} file)
            get_filename_component(stem "${file}" NAME_WE)
            string(REGEX REPLACE "_?[Tt]est$" "" stem "${stem}")
            string(TOLOWER "${stem}" stem)
            set(full "${suite}.${name}")
            set(timeout 60)
            if(suite MATCHES "Slow")
                set(timeout 300)
            endif()
            string(APPEND script
                "add_test([=[${TEST_FOLDER}.${stem}.${full}]=] \"${TEST_EXECUTABLE}\" [=[--gtest_filter=${full}]=])\n"
                "set_tests_properties([=[${TEST_FOLDER}.${stem}.${full}]=] PROPERTIES TIMEOUT ${timeout} "
                "PROCESSORS ${processors} WORKING_DIRECTORY \"${TEST_WORKDIR}\" ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
        endforeach()
    endforeach()
endif()
file(WRITE ${CTEST_FILE} "${script}")
