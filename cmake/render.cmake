# The PNG writer of the view tool also serves the renderer's tests, which
# write every golden frame where a person can look at it.
target_sources(bombmaze-tests PRIVATE ${CMAKE_SOURCE_DIR}/tools/view/writepng.cpp)
target_include_directories(bombmaze-tests PRIVATE ${CMAKE_SOURCE_DIR}/tools/view)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-out)
