// Shared by both platforms.
#include "platform/vga.h"
