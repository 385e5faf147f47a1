# Fetches the embedded fonts into T48_FONT_CACHE, as the configure step does.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/T48Fonts.cmake")
t48_fetch_embedded_fonts()
