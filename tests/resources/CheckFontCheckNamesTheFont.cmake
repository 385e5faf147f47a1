# The fonts' check passes the shipped files and stops at an altered or a missing one with one
# line that names its font, on copies in a scratch folder.
#   cmake -DFONTS=<resources/fonts> -DWORK=<scratch folder> -P CheckFontCheckNamesTheFont.cmake

# Runs the check on the copy; the lines naming a font that it printed, in `lines`.
function(check_copy expectSuccess)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -DFOLDER=${WORK} -P "${CMAKE_CURRENT_LIST_DIR}/CheckFonts.cmake"
        RESULT_VARIABLE result
        ERROR_VARIABLE errors)
    if(expectSuccess AND NOT result EQUAL 0)
        message(FATAL_ERROR "the check refused the shipped fonts:\n${errors}")
    elseif(NOT expectSuccess AND result EQUAL 0)
        message(FATAL_ERROR "the check passed a damaged copy")
    endif()
    string(REGEX MATCHALL "[^\n]*Font [^\n]*" found "${errors}")
    set(lines "${found}" PARENT_SCOPE)
endfunction()

function(expect_one_line lines pattern)
    list(LENGTH lines count)
    if(NOT count EQUAL 1 OR NOT lines MATCHES "${pattern}")
        message(FATAL_ERROR "expected one line matching '${pattern}', got: ${lines}")
    endif()
    message(STATUS "the check stopped with: ${lines}")
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(COPY "${FONTS}/" DESTINATION "${WORK}")
check_copy(TRUE)

# One byte more at the end of VT323.
file(APPEND "${WORK}/VT323-Regular.ttf" " ")
check_copy(FALSE)
expect_one_line("${lines}" "Font VT323: the SHA-256 of .*VT323-Regular.ttf differs from the recorded one")

# VT323 whole again, Share Tech Mono's licence gone.
file(COPY "${FONTS}/VT323-Regular.ttf" DESTINATION "${WORK}")
file(REMOVE "${WORK}/ShareTechMono-OFL.txt")
check_copy(FALSE)
expect_one_line("${lines}" "Font Share Tech Mono: .*ShareTechMono-OFL.txt is missing")

file(REMOVE_RECURSE "${WORK}")
