# Builds each include probe (t48_add_include_probe) in the build tree and checks the outcome:
# an "outside" probe must stop because its header is not found, an "inside" one must build.
#   cmake -DBUILD_DIR=<build tree> -DPROBES=<target>|<view>|outside or inside|<header>#... -P CheckIncludeProbes.cmake
string(REPLACE "#" ";" probes "${PROBES}")
set(wrong "")

foreach(probe IN LISTS probes)
    string(REPLACE "|" ";" fields "${probe}")
    list(GET fields 0 target)
    list(GET fields 1 view)
    list(GET fields 2 expected)
    list(GET fields 3 header)
    string(REGEX REPLACE "^<(.*)>$" "\\1" headerPath "${header}")

    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${target}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

    # GCC says "<header>: No such file or directory", clang "'<header>' file not found".
    set(notFound FALSE)
    string(REPLACE "\n" ";" lines "${output}")
    foreach(line IN LISTS lines)
        string(FIND "${line}" "${headerPath}" at)
        if(at GREATER_EQUAL 0 AND (line MATCHES "No such file" OR line MATCHES "file not found"))
            set(notFound TRUE)
        endif()
    endforeach()

    if(expected STREQUAL "outside" AND NOT notFound)
        string(APPEND wrong "${view} can include ${header}:\n${output}\n")
    elseif(expected STREQUAL "inside" AND NOT result EQUAL 0)
        string(APPEND wrong "${view} cannot include ${header}:\n${output}\n")
    else()
        message(STATUS "${view} ${expected}: ${header}")
    endif()
endforeach()

if(NOT wrong STREQUAL "")
    message(FATAL_ERROR "${wrong}")
endif()
