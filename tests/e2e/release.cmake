# The release. kestovan.dll built a second time, from a copy of the tree in
# another folder, must be byte-identical to the win32 build's; and the
# release zip, packed by make dist's own script (tools/dist.sh) from the
# win32 build, must pack the same twice and work unpacked into an empty
# folder, under Wine. Included by CMakeLists.txt, whose E2E and E2E_ENV this
# file uses.
add_test(NAME release.dll_rebuild COMMAND ${E2E}/dll_rebuild.sh ${KSV_WIN32_BUILD_DIR})
set_tests_properties(release.dll_rebuild PROPERTIES TIMEOUT 300 LABELS release)

add_test(NAME release.dist_unpacked
  COMMAND ${E2E}/dist_unpacked.sh ${PROJECT_VERSION} ${KSV_WIN32_BUILD_DIR} ${E2E}/expected)
set_tests_properties(release.dist_unpacked PROPERTIES FIXTURES_REQUIRED wine
  ENVIRONMENT "${E2E_ENV}" TIMEOUT 300 LABELS "release;e2e")
