# The real game in a real window under Xvfb, driven by xdotool; skipped when
# those tools are missing.
add_test(NAME game.RealWindow
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/window_game/run.sh $<TARGET_FILE:bombmaze> ${RUN_DIR})
set_tests_properties(game.RealWindow PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
