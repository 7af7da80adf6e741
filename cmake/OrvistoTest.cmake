# orvisto_add_test(<name> SOURCES <files...> LIBS <targets...> [THREADED] [GUI] [TIMEOUT <s>])
#   THREADED: the test also runs in the ThreadSanitizer build (ctest label "threaded").
#   GUI:      the test runs on an Xvfb of its own, 1920x1080 (scripts/with-xvfb; ctest label "gui").
if(CMAKE_CROSSCOMPILING)
  # Debian packages googletest for the build machine only: build its sources for the target.
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()

function(orvisto_add_test name)
  cmake_parse_arguments(T "THREADED;GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  # Under wine every window lives on the display where the prefix's desktop started, so the
  # cross build's tests share the one X server of their wine session (make test-windows).
  if(T_GUI AND NOT CMAKE_CROSSCOMPILING)
    add_test(NAME ${name}
             COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-xvfb $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(labels "")
  if(T_THREADED)
    list(APPEND labels threaded)
  endif()
  if(T_GUI)
    list(APPEND labels gui)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${labels}")
  if(CMAKE_CROSSCOMPILING)
    # wine ends a little before the test's limit, so that none of it outlives the test.
    math(EXPR wine_limit "${T_TIMEOUT} - 10")
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ORVISTO_WINE_TIMEOUT=${wine_limit})
  endif()
  if(T_GUI)
    orvisto_gui_test_properties(${name})
  endif()
endfunction()

# What every test that starts the toolkit under Xvfb needs, also one that runs a script.
function(orvisto_gui_test_properties name)
  if(ORVISTO_SANITIZE MATCHES "address")
    # The system libraries keep no frame pointers: only the slow unwinder sees through
    # them to the frames the suppressions name. The path is quoted: the checkout may sit in
    # a folder whose name has spaces.
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "ASAN_OPTIONS=fast_unwind_on_malloc=0;LSAN_OPTIONS=suppressions='${PROJECT_SOURCE_DIR}/tests/gui-leaks.supp':print_suppressions=0")
  endif()
endfunction()
