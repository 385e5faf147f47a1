# Without the npm registry and without a cached copy, fetching the fonts must stop with one
# line that names the missing font, and leave no font behind.
#   cmake -DWORK=<scratch folder> -P CheckOfflineFontFetch.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env npm_config_registry=http://127.0.0.1:9/
            "${CMAKE_COMMAND}" -DT48_FONT_CACHE=${WORK} -P "${CMAKE_CURRENT_LIST_DIR}/FetchFonts.cmake"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)

if(result EQUAL 0)
    message(FATAL_ERROR "fetching succeeded without a registry:\n${output}${errors}")
endif()

string(REGEX MATCHALL "[^\n]*is missing[^\n]*" lines "${errors}")
list(LENGTH lines count)
if(NOT count EQUAL 1 OR NOT lines MATCHES "Font VT323 is missing: npm pack @expo-google-fonts/vt323@0.4.1")
    message(FATAL_ERROR "expected one line naming VT323, got:\n${errors}")
endif()

file(GLOB fonts "${WORK}/*.ttf")
if(fonts)
    message(FATAL_ERROR "a font was left in the cache: ${fonts}")
endif()

message(STATUS "offline fetch stopped with: ${lines}")
file(REMOVE_RECURSE "${WORK}")
