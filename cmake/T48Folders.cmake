# Which of our folders the code of each folder may include.
#
# A folder's sources compile against a view of the tree instead of the tree itself: a folder
# in the build tree holding links to the folders they may use and to nothing else. An
# include of any other folder of ours then fails to build, just as a JUCE module outside the
# DSP blocks' two fails for them (T48Juce.cmake). Every view lists its own folder too, so
# that includes name every header from the root of the tree.

set(T48_FOLDER_VIEWS "${CMAKE_BINARY_DIR}/folder-views")
# Rebuilt at every configure: a link left from an earlier list would still let an include through.
file(REMOVE_RECURSE "${T48_FOLDER_VIEWS}")

# t48_folder_view(<name> SEES <folder>... [USES <target>...]): the interface target
# t48_view_<name>, whose include path shows only the given folders of the tree (as includes
# name them, "engine/dsp"), with the JUCE headers and generated headers of the USES targets.
function(t48_folder_view name)
    cmake_parse_arguments(ARG "" "" "SEES;USES" ${ARGN})
    set(view "${T48_FOLDER_VIEWS}/${name}")
    file(MAKE_DIRECTORY "${view}")
    foreach(folder IN LISTS ARG_SEES)
        get_filename_component(parent "${view}/${folder}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${view}/${folder}" SYMBOLIC)
    endforeach()
    add_library(t48_view_${name} INTERFACE)
    target_include_directories(t48_view_${name} INTERFACE "${view}")
    target_link_libraries(t48_view_${name} INTERFACE ${ARG_USES})
endfunction()

# t48_add_folder(<name> SOURCES <file>... SEES <folder>... [USES <target>...]
#                [DEFINITIONS <definition>...]): the object library t48_<name>_objects,
# compiled against its view (t48_folder_view) with our warnings and JUCE's recommended flags.
function(t48_add_folder name)
    cmake_parse_arguments(ARG "" "" "SOURCES;SEES;USES;DEFINITIONS" ${ARGN})
    t48_folder_view(${name} SEES ${ARG_SEES} USES ${ARG_USES})
    add_library(t48_${name}_objects OBJECT ${ARG_SOURCES})
    target_link_libraries(t48_${name}_objects PRIVATE t48_view_${name} t48_warnings juce::juce_recommended_config_flags)
    target_compile_definitions(t48_${name}_objects PRIVATE ${ARG_DEFINITIONS})
endfunction()

# t48_add_include_probe(<target> VIEW <name> HEADER <header>): a file holding only the include
# of the header ("editor/PluginEditor.h", or <juce_gui_basics/juce_gui_basics.h> as written),
# run through the preprocessor against the named view, outside the normal build: whether
# the include resolves is the preprocessor's question alone. The folder guard's test builds
# it.
function(t48_add_include_probe target)
    cmake_parse_arguments(ARG "" "VIEW;HEADER" "" ${ARGN})
    set(include "\"${ARG_HEADER}\"")
    if(ARG_HEADER MATCHES "^<")
        set(include "${ARG_HEADER}")
    endif()
    set(source "${CMAKE_CURRENT_BINARY_DIR}/include-probes/${target}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "#include ${include}\n")
    add_library(${target} OBJECT EXCLUDE_FROM_ALL "${source}")
    target_link_libraries(${target} PRIVATE t48_view_${ARG_VIEW})
    target_compile_options(${target} PRIVATE -E)
endfunction()
