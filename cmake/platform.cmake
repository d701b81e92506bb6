# The key table maps SDL scancodes; the tests check it by SDL's names.
get_target_property(SDL2_INCLUDES PkgConfig::SDL2 INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(bombmaze-platform-common PRIVATE ${SDL2_INCLUDES})
target_include_directories(bombmaze-tests PRIVATE ${SDL2_INCLUDES})
