# Checks the embedded fonts in FOLDER as the configure step does.
#   cmake -DFOLDER=<folder> -P CheckFonts.cmake
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/T48Fonts.cmake")
t48_check_embedded_fonts("${FOLDER}")
