# ec_add_test_folder(folder): builds tests/<folder>/**.cpp into test_<folder> and registers
# each test case with ctest after the build, named by folder, file, suite and test.

set(EC_TEST_DISCOVERY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EcDiscoverTests.cmake)

function(ec_add_test_folder folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
    list(FILTER sources EXCLUDE REGEX "/data/")
    if(NOT sources)
        return()
    endif()
    list(SORT sources)
    set(target test_${folder})
    ec_unity_sources(sources ${target} ${CMAKE_CURRENT_SOURCE_DIR} ${EC_UNITY_BATCH} ${sources})
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ectestsupport)
    ec_light_code(${target})
    if(folder STREQUAL "gui")
        target_link_libraries(${target} PRIVATE egui)
    endif()
    if(folder STREQUAL "technique" OR folder STREQUAL "gui")
        target_link_libraries(${target} PRIVATE ecvariants)
    endif()
    if(folder STREQUAL "control" OR folder STREQUAL "gui")
        target_link_libraries(${target} PRIVATE ecinactive)
    endif()
    if(folder STREQUAL "instrument" AND TARGET ecinstrument_core)
        target_link_libraries(${target} PRIVATE ecinstrument_core)
    endif()
    # Tests that start the programs need them built first.
    foreach(program ecctl ecinstrument ecrender ecstudio)
        if(TARGET ${program})
            add_dependencies(${target} ${program})
        endif()
    endforeach()
    set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND}
            -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
            -D TEST_FOLDER=${folder}
            -D TEST_WORKDIR=${CMAKE_CURRENT_BINARY_DIR}
            -D CTEST_FILE=${ctest_file}
            -P ${EC_TEST_DISCOVERY_SCRIPT}
        BYPRODUCTS ${ctest_file}
        VERBATIM)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ctest_file})
endfunction()
