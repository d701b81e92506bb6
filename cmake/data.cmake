# The contact sheet: every picture of the run directory as the game loads it,
# and the view from the start of each level, in build/sheet.png.
add_executable(bombmaze-sheet ${CMAKE_SOURCE_DIR}/tools/mkdata/sheet/sheet.cpp)
target_link_libraries(bombmaze-sheet PRIVATE bombmaze-core bombmaze-platform-script PNG::PNG)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/sheet.png
  COMMAND bombmaze-sheet ${RUN_DIR} ${CMAKE_BINARY_DIR}/sheet.png
  DEPENDS bombmaze-sheet ${RUN_DIR}/.stamp
  COMMENT "Drawing the contact sheet")
add_custom_target(sheet ALL DEPENDS ${CMAKE_BINARY_DIR}/sheet.png)
