# The two fonts the plug-in embeds ship in resources/fonts with their licences (the SIL Open
# Font License allows it). Each file is checked against the SHA-256 recorded here, and the
# configure step stops with one line naming the font when a file is missing or differs.
# Usable from a CMake script (-P) as well.
#
# They are the files of pinned npm packages, for anyone who wants to trace them: `npm pack`
# of each package gives a tarball with the SHA-256 below, whose package/400Regular/*.ttf
# and package/LICENSE_FONT are the font and its licence.
#   @expo-google-fonts/vt323@0.4.1
#       65d8c2bee16df99479fd14134220598e0c4986b7d7baf11490feae3e2093e0a3
#   @expo-google-fonts/share-tech-mono@0.4.1
#       dc9c434e7a568a90815ce4b4c54324383d31878c22221e9deac89796fefa8be6

# t48_check_font(<folder> <family> <font file> <font sha256> <licence file> <licence sha256>)
function(t48_check_font folder family fontName fontHash licenceName licenceHash)
    foreach(kind font licence)
        set(file "${folder}/${${kind}Name}")
        # The leading space keeps CMake from wrapping the message: it stays on one line.
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR " Font ${family}: ${file} is missing")
        endif()
        file(SHA256 "${file}" hash)
        if(NOT hash STREQUAL "${${kind}Hash}")
            message(FATAL_ERROR " Font ${family}: the SHA-256 of ${file} differs from the recorded one")
        endif()
    endforeach()
endfunction()

# The two embedded fonts in the folder, at their recorded hashes.
function(t48_check_embedded_fonts folder)
    t48_check_font("${folder}" "VT323"
        "VT323-Regular.ttf" cee34b1d391e4b77b07b514f2c9c98fb2f60b49d4936fde107d212cceac5e012
        "VT323-OFL.txt" 27d9af34210253e7ca1251fbace86c6f65b40031d6ce1a75493a1b2093631298)

    t48_check_font("${folder}" "Share Tech Mono"
        "ShareTechMono-Regular.ttf" 911a85f56c44e8a712458513e6972a3e296ee9a84e70754462d03de3f3609c2b
        "ShareTechMono-OFL.txt" 9d96f445b6e9c701428811d0177f894874f8d6f07ecc30d568c506542368f3ff)
endfunction()
