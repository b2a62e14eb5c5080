# kestovan-check.exe under Wine: the example fighter (clean), a folder
# without a Kestovan.cfg, a file full of mistakes (as text and as JSON), a
# file saved under a near-miss name, --template, --help, an absolute path and
# a path that does not exist; and a replay of an aircraft with the mistaken
# file, whose errors and warnings come before the flight. The native build's kestovan-check must
# print the same transcripts. Included by CMakeLists.txt, whose add_wine_case
# and E2E this file uses.
set(MISTYPED tests/e2e/aircraft/Mistyped_Trainer)

add_wine_case(check_example 0 kestovan-check.exe examples/aircraft/Vestrel_Fighter)
add_wine_case(check_no_config 0 kestovan-check.exe examples/aircraft/Plain_Trainer)
add_wine_case(check_no_config_strict 1 kestovan-check.exe --strict
  examples/aircraft/Plain_Trainer)
add_wine_case(check_mistyped 1 kestovan-check.exe ${MISTYPED})
add_wine_case(check_mistyped_json 1 kestovan-check.exe --json ${MISTYPED}/Kestovan.cfg)
add_wine_case(check_near_miss 1 kestovan-check.exe tests/e2e/aircraft/Renamed_Trainer)
add_wine_case(check_template 0 kestovan-check.exe --template)
add_wine_case(check_help 0 kestovan-check.exe --help)
# A path with slashes from the root is a path, not a Windows-style option;
# /dev/null is an empty file under Wine.
add_wine_case(check_absolute_path 0 kestovan-check.exe /dev/null)
add_wine_case(check_missing_path 2 kestovan-check.exe examples/aircraft/Vestrel_Fighter
  examples/aircraft/No_Such_Aircraft)
add_wine_case(replay_mistyped_config 0 simhost.exe replay --aircraft ${MISTYPED}
  --flight examples/flights/overspeed.csv)

# The native build's kestovan-check (under the sanitizers) must print exactly
# what the win32 build printed under Wine.
function(add_native_check name of status)
  add_test(NAME native.${name}
    COMMAND ${E2E}/run_native.sh ${E2E}/expected/${of}.txt ${status}
            $<TARGET_FILE:kestovan-check> ${ARGN})
  set_tests_properties(native.${name} PROPERTIES TIMEOUT 120 LABELS e2e)
endfunction()
add_native_check(check_example check_example 0 examples/aircraft/Vestrel_Fighter)
add_native_check(check_no_config check_no_config 0 examples/aircraft/Plain_Trainer)
add_native_check(check_mistyped check_mistyped 1 ${MISTYPED})
add_native_check(check_mistyped_json check_mistyped_json 1 --json ${MISTYPED}/Kestovan.cfg)
add_native_check(check_near_miss check_near_miss 1 tests/e2e/aircraft/Renamed_Trainer)
add_native_check(check_template check_template 0 --template)
add_native_check(check_missing_path check_missing_path 2 examples/aircraft/Vestrel_Fighter
  examples/aircraft/No_Such_Aircraft)
