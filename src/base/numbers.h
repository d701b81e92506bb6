// Numbers as a person types them: in the config file and on the command line.
#pragma once

#include <string>

namespace bombmaze {

// The number text spells, into *value, when it is one from lo to hi: whole,
// digits only (no sign, however many); else a decimal as strtod reads it, finite.
// False for anything else, and *value is left as it was.
bool readnumber(const std::string &text, double lo, double hi, bool whole, double *value);

}  // namespace bombmaze
