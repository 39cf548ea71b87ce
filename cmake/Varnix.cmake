# Helpers shared by the folders' CMakeLists.txt.
include_guard(GLOBAL)
enable_testing()

# Tests never touch the user's folders: each runs with a private HOME, XDG folders and
# temporary folder (TMPDIR) under the build tree, and Qt offscreen. A test program finds the
# Qt host's print module of the build through VARNIX_PRINT_MODULE (platform/qt/QtPrint.h), the
# build's version (the program's) in VARNIX_VERSION.
set(VARNIX_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
file(MAKE_DIRECTORY ${VARNIX_TEST_HOME}/runtime ${VARNIX_TEST_HOME}/tmp)
file(CHMOD ${VARNIX_TEST_HOME}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(VARNIX_TEST_ENV
  QT_QPA_PLATFORM=offscreen
  HOME=${VARNIX_TEST_HOME}
  XDG_RUNTIME_DIR=${VARNIX_TEST_HOME}/runtime
  XDG_CONFIG_HOME=${VARNIX_TEST_HOME}/config
  XDG_DATA_HOME=${VARNIX_TEST_HOME}/data
  XDG_CACHE_HOME=${VARNIX_TEST_HOME}/cache
  XDG_STATE_HOME=${VARNIX_TEST_HOME}/state
  XDG_DOCUMENTS_DIR=${VARNIX_TEST_HOME}/Documents
  TMPDIR=${VARNIX_TEST_HOME}/tmp
  VARNIX_SOURCE_DIR=${CMAKE_SOURCE_DIR}
  VARNIX_BINARY_DIR=${CMAKE_BINARY_DIR}
  VARNIX_VERSION=${PROJECT_VERSION}
  VARNIX_PRINT_MODULE=$<TARGET_FILE:varnix_qt_print>)

# The main() of the GoogleTest programs (tests/support/TestMain.cpp): a run in which a test
# skipped and none failed ends with VARNIX_TEST_SKIPPED, which CTest reports as skipped
# (GoogleTest itself counts a skip as a pass). A test that runs a GoogleTest program by a
# command of its own sets SKIP_RETURN_CODE ${VARNIX_TEST_SKIPPED} too.
set(VARNIX_TEST_SKIPPED 77)
function(varnix_test_main target)
  if(NOT TARGET varnix_test_main)
    add_library(varnix_test_main OBJECT ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
    target_link_libraries(varnix_test_main PUBLIC GTest::gmock GTest::gtest)
  endif()
  target_link_libraries(${target} PRIVATE varnix_test_main)
endfunction()

# varnix_add_test(NAME SOURCES a.cpp b.cpp LIBS x y [LABELS l])
# One GoogleTest program, run by CTest as one test; reported skipped when a test of it skipped
# and none failed.
function(varnix_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock Threads::Threads)
  varnix_test_main(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${VARNIX_TEST_ENV}" TIMEOUT 600
    SKIP_RETURN_CODE ${VARNIX_TEST_SKIPPED})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# varnix_add_display_runs(test)
# Runs a test program of real Qt windows (a varnix_add_test) twice more on an X server of its
# own (scripts/with-display): without a window manager (<test>_xvfb) and under openbox
# (<test>_openbox), as users run the program. Label "display". Call it after the test's own
# properties are set.
function(varnix_add_display_runs name)
  set(env ${VARNIX_TEST_ENV})
  list(FILTER env EXCLUDE REGEX "^QT_QPA_PLATFORM=")
  list(APPEND env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/platform/qt/lsan.supp")
  add_test(NAME ${name}_xvfb
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display $<TARGET_FILE:${name}>)
  add_test(NAME ${name}_openbox
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display --wm $<TARGET_FILE:${name}>)
  set_tests_properties(${name}_xvfb ${name}_openbox PROPERTIES
    ENVIRONMENT "${env}" TIMEOUT 600 LABELS display SKIP_RETURN_CODE ${VARNIX_TEST_SKIPPED})
  # The three runs share the program's files in the build tree (grabs, scratch folders): one
  # at a time.
  set_property(TEST ${name} ${name}_xvfb ${name}_openbox APPEND PROPERTY RESOURCE_LOCK ${name})
endfunction()

# Under LeakSanitizer a program on Wayland records the whole stack of each allocation: the GL
# driver that Mesa's EGL loads for Qt's Wayland platform, and unloads before the leak report,
# is then known by the EGL frames below it (tests/platform/qt/lsan.supp). Only the sanitizer
# builds read it.
set(VARNIX_WAYLAND_LSAN
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/platform/qt/lsan.supp:fast_unwind_on_malloc=0")

# varnix_add_wayland_run(test [X_ONLY journey...])
# Runs a test program of real Qt windows (a varnix_add_test) once more on a Wayland session of
# its own (scripts/with-display --wayland: weston headless, Qt's platform left to choose), as
# <test>_wayland, label "display". X_ONLY names the journeys (Suite.Test, or a GoogleTest
# pattern) that need what a client cannot have there: the keyboard's focus, which a Wayland
# compositor alone gives (a headless weston has no keyboard to give), the clipboard (no seat
# either), a window manager's states, or keys and clicks sent through the X server; every
# other journey of the program runs there. Call it after the test's own properties are set.
function(varnix_add_wayland_run name)
  cmake_parse_arguments(W "" "" "X_ONLY" ${ARGN})
  set(env ${VARNIX_TEST_ENV} ${VARNIX_WAYLAND_LSAN})
  list(FILTER env EXCLUDE REGEX "^QT_QPA_PLATFORM=")
  set(args)
  if(W_X_ONLY)
    list(JOIN W_X_ONLY ":" excluded)
    set(args "--gtest_filter=-${excluded}")
  endif()
  add_test(NAME ${name}_wayland
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display --wayland $<TARGET_FILE:${name}> ${args})
  set_tests_properties(${name}_wayland PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600 LABELS display
    SKIP_RETURN_CODE ${VARNIX_TEST_SKIPPED})
  # It shares the program's files in the build tree with the other runs: one at a time.
  set_property(TEST ${name}_wayland APPEND PROPERTY RESOURCE_LOCK ${name})
endfunction()
