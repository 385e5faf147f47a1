# The folder guard (cmake/T48Folders.cmake), checked two ways:
# - each include probe (t48_add_include_probe) is built in the build tree: an "outside" probe
#   must stop because its header is not found, an "inside" one must build;
# - no include of ours names a path with "../": through a view's link it would reach the
#   whole tree.
#   cmake -DBUILD_DIR=<build tree> -DSOURCE_DIR=<source tree> -DFOLDERS=<folder>|...
#         -DPROBES=<target>|<view>|outside or inside|<header>#... -P CheckFolderGuard.cmake
string(REPLACE "#" ";" probes "${PROBES}")
string(REPLACE "|" ";" folders "${FOLDERS}")
set(wrong "")

foreach(probe IN LISTS probes)
    string(REPLACE "|" ";" fields "${probe}")
    list(GET fields 0 target)
    list(GET fields 1 view)
    list(GET fields 2 expected)
    list(GET fields 3 header)
    string(REGEX REPLACE "^<(.*)>$" "\\1" headerPath "${header}")
    string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" headerPattern "${headerPath}")

    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${target}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

    # GCC says "<header>: No such file or directory", clang "'<header>' file not found".
    set(notFound FALSE)
    if(output MATCHES "${headerPattern}: No such file or directory|'${headerPattern}' file not found")
        set(notFound TRUE)
    endif()

    if(expected STREQUAL "outside" AND NOT notFound)
        string(APPEND wrong "${view} can include ${header}:\n${output}\n")
    elseif(expected STREQUAL "inside" AND NOT result EQUAL 0)
        string(APPEND wrong "${view} cannot include ${header}:\n${output}\n")
    else()
        message(STATUS "${view} ${expected}: ${header}")
    endif()
endforeach()

foreach(folder IN LISTS folders)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" climbs REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
        if(climbs)
            string(APPEND wrong "${source} includes from outside its folder: ${climbs}\n")
        endif()
    endforeach()
endforeach()

if(NOT wrong STREQUAL "")
    message(FATAL_ERROR "${wrong}")
endif()
