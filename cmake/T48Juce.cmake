# How this project uses Debian's JUCE.
#
# Our own code lives in one static library, t48_core, compiled against the JUCE module
# headers only. Every final program brings its own compiled copy of the JUCE modules
# (the plug-in's shared code, the app library used by tests and benchmarks, and the
# offline host's library with plug-in hosting switched on), and t48_core links after it
# through the T48_JUCE_LIB property of that program, so each program has exactly one JUCE.

get_target_property(T48_JUCE_MODULE_PATH juce::juce_core INTERFACE_JUCE_MODULE_PATH)

# Options every compile of JUCE and of our code must agree on.
add_library(t48_juce_options INTERFACE)
target_compile_definitions(t48_juce_options INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)
target_compile_features(t48_juce_options INTERFACE cxx_std_17)

set(T48_CORE_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_processors)

# Headers of the modules our library uses, without their sources.
add_library(t48_juce_headers INTERFACE)
target_include_directories(t48_juce_headers SYSTEM INTERFACE "${T48_JUCE_MODULE_PATH}")
foreach(module IN LISTS T48_CORE_JUCE_MODULES)
    target_compile_definitions(t48_juce_headers INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
target_compile_definitions(t48_juce_headers INTERFACE LINUX=1)
target_link_libraries(t48_juce_headers INTERFACE t48_juce_options)

# The DSP blocks and meters may see juce_core and juce_audio_basics and nothing else: a
# folder holding only those two modules makes any other JUCE include fail to compile.
set(T48_JUCE_MIN_DIR "${CMAKE_BINARY_DIR}/juce_min_modules")
file(MAKE_DIRECTORY "${T48_JUCE_MIN_DIR}")
foreach(module juce_core juce_audio_basics)
    file(CREATE_LINK "${T48_JUCE_MODULE_PATH}/${module}" "${T48_JUCE_MIN_DIR}/${module}" SYMBOLIC)
endforeach()
add_library(t48_juce_headers_min INTERFACE)
target_include_directories(t48_juce_headers_min SYSTEM INTERFACE "${T48_JUCE_MIN_DIR}")
target_compile_definitions(t48_juce_headers_min INTERFACE
    JUCE_MODULE_AVAILABLE_juce_core=1 JUCE_MODULE_AVAILABLE_juce_audio_basics=1 LINUX=1)
target_link_libraries(t48_juce_headers_min INTERFACE t48_juce_options)

# A static library holding one compiled copy of the given JUCE modules.
function(t48_add_juce_library name)
    cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})
    add_library(${name} STATIC)
    set(module_targets)
    foreach(module IN LISTS ARG_MODULES)
        list(APPEND module_targets juce::${module})
    endforeach()
    target_link_libraries(${name}
        PRIVATE ${module_targets}
        PUBLIC t48_juce_options juce::juce_recommended_config_flags PkgConfig::T48_SYSTEM_CODECS)
    target_compile_definitions(${name} PUBLIC JUCE_STANDALONE_APPLICATION=1 ${ARG_DEFINITIONS})
    target_include_directories(${name} SYSTEM INTERFACE "${T48_JUCE_MODULE_PATH}")
    foreach(module IN LISTS ARG_MODULES)
        target_compile_definitions(${name} INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
    endforeach()
    set_target_properties(${name} PROPERTIES T48_JUCE_LIB ${name})
endfunction()

# A program that links t48_core and the given JUCE library. Its own sources see the whole
# tree, or with VIEW <name> only the folders of that view (T48Folders.cmake).
function(t48_link_core target juce_library)
    cmake_parse_arguments(ARG "" "VIEW" "" ${ARGN})
    set_target_properties(${target} PROPERTIES T48_JUCE_LIB ${juce_library})
    target_link_libraries(${target} PRIVATE t48_core ${juce_library})
    if(ARG_VIEW)
        target_link_libraries(${target} PRIVATE t48_view_${ARG_VIEW})
    else()
        target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
    endif()
endfunction()
