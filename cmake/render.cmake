# The renderer's tests write every golden frame where a person can look at it.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-out)
