# The release. kestovan.dll built a second time, from a copy of the tree in
# another folder, must be byte-identical to the win32 build's. Included by
# CMakeLists.txt, whose E2E this file uses.
add_test(NAME release.dll_rebuild COMMAND ${E2E}/dll_rebuild.sh ${KSV_WIN32_BUILD_DIR})
set_tests_properties(release.dll_rebuild PROPERTIES TIMEOUT 300 LABELS release)
