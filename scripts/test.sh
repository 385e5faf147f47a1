#!/usr/bin/env bash
# Builds T48 Oskev (Release) with its tests and runs the whole suite; builds the plug-in in Debug
# and opens its editor in JUCE's hosting with JUCE's leak detector; builds the engine and its
# DSP, meter and engine tests with clang and the plain C++ kernels only, as a machine without
# the x86 kernels builds them, and runs those; builds the tests of the readers of state,
# preset and settings files under AddressSanitizer and UndefinedBehaviorSanitizer and runs
# them; then builds the concurrency tests under ThreadSanitizer and runs them. Every build
# stops at a warning in the project's own code, and a stage whose target or tests are missing
# fails. Exits non-zero on any failure.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/packages.sh
source "$root/scripts/packages.sh"
t48_install_packages

jobs="$(t48_jobs)"
passed=0
failed=0
stage="Release"

# A step that stops the run without a test failing (a configure step, or a build that met a
# warning) counts as its stage's failure.
summary()
{
    local status=$?
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
        echo "The $stage stage stopped at the failed step above."
        failed=1
    fi
    echo
    echo "summary: $passed passed, $failed failed"
}
trap summary EXIT

# Every test program runs on an X server of its own (xvfb-run for the suite,
# tests/support/run-with-xvfb.sh for the programs run by hand below), never on a display of the
# environment, which another program owns and may close under a running test.
unset DISPLAY WAYLAND_DISPLAY
xserver="$root/tests/support/run-with-xvfb.sh"

# Every build: a warning in our own code stops it.
strict=(-DT48_WARNINGS_AS_ERRORS=ON)

# Stops the run, naming the stage and the target, unless the build has every target the stage
# needs: a renamed target must not leave a stage testing nothing.
require_targets()
{
    local dir="$1"
    shift
    local available target
    available="$(cmake --build "$dir" --target help)"
    for target in "$@"; do
        if ! grep -q "^$target:" <<<"$available"; then
            echo "The $stage build has no target $target: that stage cannot run."
            failed=$((failed + 1))
            exit 1
        fi
    done
}

# --- The whole suite -------------------------------------------------------------------------
build="$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DT48_BUILD_TESTS=ON "${strict[@]}"
# Every test program (a folder of tests that lost its sources, or a condition that no longer
# holds, drops its program without a word); the Debug stage runs the hosting tests of this build.
require_targets "$build" t48_dsp_tests t48_meter_tests t48_engine_tests t48_shared_tests \
    t48_host_reader_tests t48_platform_tests t48_theme_tests t48_preset_tests t48_editor_tests t48_editor_window_tests \
    t48_host_tests t48_host_window_tests t48_pluginhosting_tests
cmake --build "$build" --parallel "$jobs"

log="$build/ctest-output.txt"
set +e
# The editor's tests open real windows, menus and dialogs: the whole suite runs on one
# private X server, whose screen is large enough that no window lies under its pointer.
xvfb-run -a -s "-screen 0 3840x2160x24" \
    ctest --test-dir "$build" --parallel "$jobs" --output-on-failure --no-tests=error 2>&1 | tee "$log"
status="${PIPESTATUS[0]}"
set -e

counts="$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$log" | tail -1 || true)"
if [ -n "$counts" ]; then
    total="${counts##* }"
    failed="${counts%% *}"
    passed=$((total - failed))
fi
if [ "$status" -ne 0 ]; then
    echo "The test suite failed."
    exit "$status"
fi

# The private folders CTest gives every test, never the real home, for test programs run here.
run_isolated()
{
    local dir="$1"
    shift
    (cd "$dir" && HOME="$dir/test-home" XDG_CONFIG_HOME="$dir/test-home/.config" \
        XDG_DATA_HOME="$dir/test-home/.local/share" XDG_DOCUMENTS_DIR="$dir/test-home/Documents" \
        T48_SOURCE_DIR="$root" "$@")
}

# Tests that ran in a Google Test program's log (passed ones; skipped ones are not counted).
passed_in()
{
    grep -Eo '^\[  PASSED  \] [0-9]+ tests?' "$1" | tail -1 | grep -Eo '[0-9]+' || echo 0
}

# Shows a finished Google Test program's summary under a title and counts its passed tests; on
# a failure (its exit status non-zero, or no test passed: a filter or a program that matches
# nothing tests nothing) shows the whole log, counts one failure and returns 1.
report_program()
{
    local title="$1" programLog="$2" programStatus="$3"
    echo
    echo "$title"
    grep -E '^\[  (PASSED|FAILED|SKIPPED) +\]|^\[==========\]' "$programLog" || true
    local ran
    ran="$(passed_in "$programLog")"
    passed=$((passed + ran))
    if [ "$programStatus" -eq 0 ] && [ "$ran" -eq 0 ]; then
        echo "No test passed here: the stage tested nothing."
        programStatus=1
    fi
    if [ "$programStatus" -ne 0 ]; then
        cat "$programLog"
        failed=$((failed + 1))
        return 1
    fi
}

# --- The editor hosted with JUCE's leak detector ----------------------------------------------
# A Debug build of the plug-in alone, whose JUCE reports leaked and doubly deleted objects and
# failed assertions on stderr; the hosting test opens, resizes and closes its editor in the VST3
# and the LV2 and fails on any report.
stage="Debug"
debug="$root/build-debug"
cmake -S "$root" -B "$debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DT48_BUILD_TESTS=OFF -DT48_BUILD_HOST=OFF \
    -DT48_BUILD_BENCH=OFF "${strict[@]}"
require_targets "$debug" T48Oskev_VST3 T48Oskev_LV2
cmake --build "$debug" --parallel "$jobs" --target T48Oskev_VST3 T48Oskev_LV2

debugArtefacts="$debug/cmake/plugin/T48Oskev_artefacts/Debug"
hostingLog="$debug/hosting-with-leak-detector.txt"
set +e
run_isolated "$build" env T48_LEAK_DETECTOR=1 T48_HOSTED_VST3="$debugArtefacts/VST3/T48 Oskev.vst3" \
    T48_HOSTED_LV2="$debugArtefacts/LV2/T48 Oskev.lv2" \
    "$xserver" "$build/tests/t48_pluginhosting_tests" >"$hostingLog" 2>&1
status=$?
set -e
if ! report_program "Debug plug-in hosted with the leak detector:" "$hostingLog" "$status"; then
    echo "The Debug plug-in's editor failed in JUCE's hosting."
    exit 1
fi

# --- The engine with clang and the plain kernels ---------------------------------------------
stage="clang"
portable="$root/build-clang"
portablePrograms=(t48_dsp_tests t48_meter_tests t48_engine_tests)
CC=clang CXX=clang++ cmake -S "$root" -B "$portable" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DT48_PLAIN_KERNELS=ON -DT48_BUILD_PLUGIN=OFF -DT48_BUILD_HOST=OFF -DT48_BUILD_BENCH=OFF "${strict[@]}"
require_targets "$portable" "${portablePrograms[@]}"
cmake --build "$portable" --parallel "$jobs" --target "${portablePrograms[@]}"

# The three programs side by side; each log is shown once its program has finished.
pids=()
for program in "${portablePrograms[@]}"; do
    run_isolated "$portable" "$xserver" "$portable/tests/$program" >"$portable/$program.txt" 2>&1 &
    pids+=("$!")
done

portableFailed=0
index=0
for program in "${portablePrograms[@]}"; do
    set +e
    wait "${pids[$index]}"
    status=$?
    set -e
    index=$((index + 1))
    if ! report_program "clang, plain kernels: $program" "$portable/$program.txt" "$status"; then
        portableFailed=1
    fi
done

if [ "$portableFailed" -ne 0 ]; then
    echo "The clang build with the plain kernels failed its tests."
    exit 1
fi

# --- The readers under AddressSanitizer and UndefinedBehaviorSanitizer ------------------------
# State blobs, presets and settings files can come from anywhere: the fuzz tests of their
# readers and the tests that hand them hostile files run where any read out of bounds, use
# after free or undefined operation stops the program. Each program runs only its readers'
# tests (and the editor's wiring tests, whose pointer outlives a deleted editor).
stage="AddressSanitizer"
sanitized="$root/build-asan"
cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT48_SANITIZER=address,undefined \
    -DT48_BUILD_PLUGIN=OFF -DT48_BUILD_HOST=OFF -DT48_BUILD_BENCH=OFF "${strict[@]}"

declare -A readerTests=(
    [t48_shared_tests]='UntrustedXml*'
    [t48_engine_tests]='SavedState*:ABSlotStore*:PresetStore*'
    [t48_platform_tests]='SettingsFile*'
    [t48_preset_tests]='PresetFileFuzz*:PresetOperationsTest*:Favourites*'
    [t48_editor_tests]='UserPreferences*:PluginEditorWiring*'
    [t48_host_reader_tests]='WrapperStateCheck*'
)
readerPrograms=(t48_shared_tests t48_engine_tests t48_platform_tests t48_preset_tests t48_editor_tests
    t48_host_reader_tests)

require_targets "$sanitized" "${readerPrograms[@]}"
cmake --build "$sanitized" --parallel "$jobs" --target "${readerPrograms[@]}"

for program in "${readerPrograms[@]}"; do
    # Each pattern of the filter must still name tests: a renamed suite must not drop out.
    IFS=':' read -ra patterns <<<"${readerTests[$program]}"
    for pattern in "${patterns[@]}"; do
        if ! run_isolated "$sanitized" "$sanitized/tests/$program" --gtest_list_tests \
            --gtest_filter="$pattern" 2>/dev/null | grep -q '^  '; then
            echo "$program has no test matching $pattern: the $stage stage cannot run it."
            failed=$((failed + 1))
            exit 1
        fi
    done

    programLog="$sanitized/$program-asan.txt"
    set +e
    # Whole stacks for every allocation, so a suppressed leak is matched by the function that
    # made it rather than by the library it lies in.
    run_isolated "$sanitized" env ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:fast_unwind_on_malloc=0" \
        UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/tests/support/ubsan-suppressions.txt" \
        LSAN_OPTIONS="suppressions=$root/tests/support/lsan-suppressions.txt" \
        "$xserver" "$sanitized/tests/$program" \
        --gtest_filter="${readerTests[$program]}" >"$programLog" 2>&1
    status=$?
    set -e

    if ! report_program "AddressSanitizer and UndefinedBehaviorSanitizer: $program" "$programLog" "$status"; then
        echo "$program failed under the sanitizers (tests ${readerTests[$program]})."
        exit 1
    fi
done

# --- Concurrency tests under ThreadSanitizer -------------------------------------------------
stage="ThreadSanitizer"
tsan="$root/build-tsan"
concurrencyPrograms=(t48_meter_tests t48_engine_tests t48_editor_tests)
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT48_SANITIZER=thread \
    -DT48_BUILD_PLUGIN=OFF -DT48_BUILD_HOST=OFF -DT48_BUILD_BENCH=OFF "${strict[@]}"
require_targets "$tsan" "${concurrencyPrograms[@]}"
cmake --build "$tsan" --parallel "$jobs" --target "${concurrencyPrograms[@]}"

# ThreadSanitizer needs the usual address layout; some kernels randomise too widely for it.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    norandom=(setarch "$(uname -m)" -R)
fi

for program in "${concurrencyPrograms[@]}"; do
    programLog="$tsan/$program-tsan.txt"
    set +e
    run_isolated "$tsan" env TSAN_OPTIONS="halt_on_error=1" \
        "$xserver" "${norandom[@]}" "$tsan/tests/$program" --gtest_filter='*Concurrency*' >"$programLog" 2>&1
    status=$?
    set -e

    if ! report_program "ThreadSanitizer: $program" "$programLog" "$status"; then
        echo "$program failed under ThreadSanitizer."
        exit 1
    fi
done
