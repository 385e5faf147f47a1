# Fails unless every file in FILES (separated by |) exists.
string(REPLACE "|" ";" files "${FILES}")
foreach(file IN LISTS files)
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR " missing: ${file}")
    endif()
endforeach()
