# Fetches one embedded font into T48_FONT_CACHE: `npm pack` of a pinned package, checked
# against recorded SHA-256 values. Stops the configure step with one line naming the font
# when no verified copy can be had. Usable from a CMake script (-P) as well.

find_program(T48_NPM npm)

# t48_fetch_font(<family> <npm package> <version> <tarball sha256> <font file in the package>
#                <font sha256> <resource file name> <licence file name>)
function(t48_fetch_font family package version tarballHash fontInPackage fontHash resourceName licenceName)
    set(font "${T48_FONT_CACHE}/${resourceName}")
    set(licence "${T48_FONT_CACHE}/${licenceName}")

    if(EXISTS "${font}" AND EXISTS "${licence}")
        file(SHA256 "${font}" cachedHash)
        if(cachedHash STREQUAL fontHash)
            return()
        endif()
    endif()

    # The leading space keeps CMake from wrapping the message: it stays on one line.
    set(missing " Font ${family} is missing: npm pack ${package}@${version} gave no verified copy")
    if(NOT T48_NPM)
        message(FATAL_ERROR "${missing} (npm is not installed)")
    endif()

    string(MAKE_C_IDENTIFIER "${family}" workName)
    set(work "${T48_FONT_CACHE}/fetch-${workName}")
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")
    message(STATUS "Fetching font ${family} (${package}@${version})")

    # npm's cache and logs stay in the font cache too, never in the home folder.
    execute_process(
        COMMAND "${T48_NPM}" pack "${package}@${version}" --pack-destination "${work}"
                --cache "${T48_FONT_CACHE}/npm-cache" --fetch-retries=1
                --fetch-retry-mintimeout=2000 --fetch-retry-maxtimeout=5000 --no-audit --no-fund
                --no-update-notifier --ignore-scripts --silent
        WORKING_DIRECTORY "${work}"
        RESULT_VARIABLE packResult
        OUTPUT_QUIET ERROR_QUIET
        TIMEOUT 180)

    file(GLOB tarballs "${work}/*.tgz")
    list(LENGTH tarballs tarballCount)
    if(NOT packResult EQUAL 0 OR NOT tarballCount EQUAL 1)
        message(FATAL_ERROR "${missing} (no answer from the registry)")
    endif()

    file(SHA256 "${tarballs}" packedHash)
    if(NOT packedHash STREQUAL tarballHash)
        message(FATAL_ERROR "${missing} (the package's SHA-256 differs from the recorded one)")
    endif()

    file(ARCHIVE_EXTRACT INPUT "${tarballs}" DESTINATION "${work}/unpacked"
        PATTERNS "package/${fontInPackage}" "package/LICENSE_FONT")
    set(unpackedFont "${work}/unpacked/package/${fontInPackage}")
    set(unpackedLicence "${work}/unpacked/package/LICENSE_FONT")
    if(NOT EXISTS "${unpackedFont}" OR NOT EXISTS "${unpackedLicence}")
        message(FATAL_ERROR "${missing} (the package lacks ${fontInPackage} or its licence)")
    endif()

    file(SHA256 "${unpackedFont}" unpackedHash)
    if(NOT unpackedHash STREQUAL fontHash)
        message(FATAL_ERROR "${missing} (the font's SHA-256 differs from the recorded one)")
    endif()

    file(COPY_FILE "${unpackedLicence}" "${licence}")
    file(COPY_FILE "${unpackedFont}" "${font}")
    file(REMOVE_RECURSE "${work}")
endfunction()

# The two fonts the plug-in embeds, at their pinned versions and recorded hashes (of the
# package and of the font inside it).
function(t48_fetch_embedded_fonts)
    t48_fetch_font("VT323" "@expo-google-fonts/vt323" "0.4.1"
        65d8c2bee16df99479fd14134220598e0c4986b7d7baf11490feae3e2093e0a3
        "400Regular/VT323_400Regular.ttf"
        cee34b1d391e4b77b07b514f2c9c98fb2f60b49d4936fde107d212cceac5e012
        "VT323-Regular.ttf" "VT323-OFL.txt")

    t48_fetch_font("Share Tech Mono" "@expo-google-fonts/share-tech-mono" "0.4.1"
        dc9c434e7a568a90815ce4b4c54324383d31878c22221e9deac89796fefa8be6
        "400Regular/ShareTechMono_400Regular.ttf"
        911a85f56c44e8a712458513e6972a3e296ee9a84e70754462d03de3f3609c2b
        "ShareTechMono-Regular.ttf" "ShareTechMono-OFL.txt")
endfunction()
