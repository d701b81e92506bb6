// The registry of settings: every setting of the config file and every
// option of the command line, each declared once (its [section] and name in
// the file, its option, its default, what it takes, the lines that tell of
// it) and bound to the variable it sets. The config file's reader and writer,
// the option parser, --help and the documentation's tables all walk it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "frame/options.h"

namespace bombmaze {

// What a setting's text is, and what its variable keeps.
enum SettingKind {
    FLAG,     // on or off, kept as 1 or 0; as an option, a switch that turns it on
    WHOLE,    // a whole number from lo to hi
    DECIMAL,  // a number from lo to hi
    FIXED,    // a number from lo to hi, kept as an int times 65536
    SIZE,     // WxH: the width from lo to hi, the height from lo2 to hi2
    CHOICE,   // one of choices, kept as its index
    KEYS,     // key names parted by commas: the keys bound to action (a key named twice is there twice)
    TEXT,     // any text but an empty one
    HELP,     // the usage; the program ends
    VERSION,  // the version; the program ends
};

// One setting or option. A setting of the file binds the program's variable
// (var, or action's keys); an option of the command line alone binds var as
// well, or else a field of the command line's own record (num, dec, text).
struct Setting {
    const char *section = nullptr;  // its [section] in the config file; null: not in the file
    const char *name = nullptr;     // its name there
    const char *option = nullptr;   // its long option, without the dashes; null: none
    char letter = 0;                // its one-letter option too; 0 none
    const char *arg = nullptr;      // the option's value as the usage names it; null: a switch
    SettingKind kind = FLAG;
    int *var = nullptr;                    // the variable it sets; SIZE: the width
    int *var2 = nullptr;                   // SIZE: the height
    int action = 0;                        // KEYS: the action whose keys these are
    int Options::*num = nullptr;           // FLAG, WHOLE: the command line's field
    double Options::*dec = nullptr;        // DECIMAL: the command line's field
    const char *Options::*text = nullptr;  // TEXT: the command line's field
    double lo = 0, hi = 0;                 // WHOLE, DECIMAL, FIXED; SIZE's width
    double lo2 = 0, hi2 = 0;               // SIZE's height
    const char *const *choices = nullptr;  // CHOICE: the names, a null last
    const char *what = nullptr;            // what a bad value is told to be, when not the kind's words
    const char *def = nullptr;             // the default, as the file writes it; KEYS: defaultkeys()
    bool kept = false;                     // written back at exit when it differs from the file's then
    const char *comment = nullptr;         // the file's comment above it, less "; kept at exit"
    const char *help = nullptr;            // its option's line in the usage
    const char *more = nullptr;            // what the documentation says besides, `code` marked so
};

// A setting's value as read from its text, before it is put anywhere.
struct Value {
    int n = 0, m = 0;       // FLAG, WHOLE, FIXED, CHOICE; SIZE: the width, the height
    double x = 0;           // DECIMAL
    std::vector<int> keys;  // KEYS
};

// Every setting and option: the file's settings in the file's order, the
// options in the usage's.
extern const std::span<const Setting> settings;

// Reads text as s's value into *v; false when it is not one s takes, and
// then what it takes in *want.
bool readvalue(const Setting &s, const std::string &text, Value *v, std::string *want);
// Puts v in force: into s's variable, or into o's field for the command line's own.
void putvalue(const Setting &s, const Value &v, Options *o);
std::string shown(const Setting &s);        // s's value now, as the file writes it; "" not in the file
std::string defaulttext(const Setting &s);  // s's default, as the file writes it
std::string filecomment(const Setting &s);  // the comment above s in the file: "; kept at exit" added when kept
void settings_reset(void);                  // every variable of the registry at its default
// Every setting's value now as shown() gives it, in the order of settings.
std::vector<std::string> settings_now(void);

}  // namespace bombmaze
