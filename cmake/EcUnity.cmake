# ec_unity_sources(out name root batch sources...): joins sources into unity files of up to `batch`
# sources each, so that the headers they share (GoogleTest, nlohmann/json, the document and the
# run engine) are parsed and their templates compiled once per batch instead of once per file.
#
# The unity files are named after `name` (the target). A unity file includes its sources by their
# paths relative to `root`, which the caller puts on the target's include path: the files then read
# the same in every clone and worktree, and the compiler cache serves them all. A source with
# compile options of its own is compiled alone.
# With EC_UNITY off every source is compiled alone.
function(ec_unity_sources out name root batch)
    if(NOT EC_UNITY)
        set(${out} ${ARGN} PARENT_SCOPE)
        return()
    endif()
    _ec_unity_split(result relatives ${root} ${ARGN})
    set(content "")
    set(count 0)
    set(index 0)
    foreach(relative IN LISTS relatives)
        string(APPEND content "#include \"${relative}\"\n")
        math(EXPR count "${count} + 1")
        if(count EQUAL batch)
            _ec_unity_write(file ${name} ${index} "${content}")
            list(APPEND result ${file})
            set(content "")
            set(count 0)
            math(EXPR index "${index} + 1")
        endif()
    endforeach()
    if(count GREATER 0)
        _ec_unity_write(file ${name} ${index} "${content}")
        list(APPEND result ${file})
    endif()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# Splits sources into those compiled alone (they have compile options of their own) and the
# paths relative to `root` of the others.
function(_ec_unity_split alone relatives root)
    set(kept)
    set(paths)
    foreach(source IN LISTS ARGN)
        get_source_file_property(options ${source} COMPILE_OPTIONS)
        if(options)
            list(APPEND kept ${source})
        else()
            file(RELATIVE_PATH relative ${root} ${source})
            list(APPEND paths ${relative})
        endif()
    endforeach()
    set(${alone} ${kept} PARENT_SCOPE)
    set(${relatives} ${paths} PARENT_SCOPE)
endfunction()

# Writes one unity file (only when its text changes, so that a configure run rebuilds nothing).
function(_ec_unity_write out tag index content)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/unity/${tag}_${index}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "// Generated: the sources of one unity batch.\n${content}" @ONLY)
    set(${out} ${file} PARENT_SCOPE)
endfunction()

# ec_unity_planned(out name root batch sources...): unity batches for a library, planned by
# cmake/unity_plan.py so that a batch holds sources of one folder that declare no file-scope name
# twice (such sources go to other batches). Without Python, or with EC_UNITY off, every source is
# compiled alone. A source with compile options of its own is compiled alone.
function(ec_unity_planned out name root batch)
    find_package(Python3 COMPONENTS Interpreter QUIET)
    if(NOT EC_UNITY OR NOT Python3_Interpreter_FOUND)
        set(${out} ${ARGN} PARENT_SCOPE)
        return()
    endif()
    _ec_unity_split(result relatives ${root} ${ARGN})
    set(listfile ${CMAKE_CURRENT_BINARY_DIR}/unity/${name}_sources.txt)
    list(JOIN relatives "\n" listed)
    file(WRITE ${listfile} "${listed}\n")
    execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/unity_plan.py ${root} ${batch} ${listfile}
        OUTPUT_VARIABLE plan RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cmake/unity_plan.py failed for ${name}")
    endif()
    string(REPLACE "\n" ";" lines "${plan}")
    set(index 0)
    foreach(line IN LISTS lines)
        if(line STREQUAL "")
            continue()
        endif()
        # A line holds the batch's paths separated by ',' once CMake's list separator is taken.
        string(REPLACE "," ";" paths "${line}")
        set(content "")
        foreach(relative IN LISTS paths)
            string(APPEND content "#include \"${relative}\"\n")
        endforeach()
        _ec_unity_write(file ${name} ${index} "${content}")
        list(APPEND result ${file})
        math(EXPR index "${index} + 1")
    endforeach()
    # The plan is made when CMake configures: a source that later declares a name another source
    # of its batch declares fails to compile until the name is made distinct or CMake runs again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/unity_plan.py)
    set(${out} ${result} PARENT_SCOPE)
endfunction()
