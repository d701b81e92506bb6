# The key table maps SDL scancodes; the tests check it by SDL's names.
get_target_property(SDL2_INCLUDES PkgConfig::SDL2 INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(bombmaze-platform-common PRIVATE ${SDL2_INCLUDES})
target_include_directories(bombmaze-tests PRIVATE ${SDL2_INCLUDES})

# The real window under Xvfb: a probe program on the SDL platform, and a helper
# that closes a window as a window manager would.
add_executable(bombmaze-winprobe tests/window/probe.cpp)
target_link_libraries(bombmaze-winprobe PRIVATE bombmaze-platform-sdl)
pkg_check_modules(X11 QUIET IMPORTED_TARGET x11)
if(X11_FOUND)
  add_executable(bombmaze-winclose tests/window/close.cpp)
  target_link_libraries(bombmaze-winclose PRIVATE PkgConfig::X11)
  add_test(NAME platform.RealWindow
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/window/run.sh
      $<TARGET_FILE:bombmaze-winprobe> $<TARGET_FILE:bombmaze-winclose>)
else()
  add_test(NAME platform.RealWindow COMMAND sh -c "echo 'skipped: no Xlib to close the window'; exit 77")
endif()
set_tests_properties(platform.RealWindow PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
# CI builds only the test binary before running every test.
add_dependencies(bombmaze-tests bombmaze-winprobe)
if(X11_FOUND)
  add_dependencies(bombmaze-tests bombmaze-winclose)
endif()
add_test(NAME platform.NoDisplay
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/window/run.sh $<TARGET_FILE:bombmaze-winprobe> nodisplay)

# Refresh pacing and idle CPU, measured by hand on a display (not a test).
add_executable(bombmaze-measure tests/window/measure.cpp)
target_link_libraries(bombmaze-measure PRIVATE bombmaze-platform-sdl)
