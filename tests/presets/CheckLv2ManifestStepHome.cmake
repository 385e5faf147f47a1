# Runs the LV2 manifest step of the build on a copy of the built plug-in, with HOME pointing at
# an empty folder, as a build would on a user's machine. The step builds a processor, which
# makes its Default preset: it must land in the step's own temporary home, never in HOME.
# HELPER: the step's program; LIBRARY: the built LV2 library; WORK: a scratch folder.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home" "${WORK}/tmp" "${WORK}/bundle")
file(COPY "${LIBRARY}" DESTINATION "${WORK}/bundle")
get_filename_component(name "${LIBRARY}" NAME)

execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "HOME=${WORK}/home" "TMPDIR=${WORK}/tmp"
            --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME "${HELPER}" "${WORK}/bundle/${name}"
    RESULT_VARIABLE status)

if(NOT status EQUAL 0)
    message(FATAL_ERROR " the manifest step failed: ${status}")
endif()
if(NOT EXISTS "${WORK}/bundle/manifest.ttl")
    message(FATAL_ERROR " the manifest step wrote no manifest")
endif()

file(GLOB_RECURSE inHome LIST_DIRECTORIES true "${WORK}/home/*")
file(GLOB_RECURSE inTmp LIST_DIRECTORIES true "${WORK}/tmp/*")
if(inHome)
    message(FATAL_ERROR " the manifest step wrote into HOME: ${inHome}")
endif()
if(inTmp)
    message(FATAL_ERROR " the manifest step left its temporary home behind: ${inTmp}")
endif()
