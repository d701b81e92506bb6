// Ini files as the platform writes them back: a setting put in place of its
// line, after the last line of its section, or in a new section at the end,
// whatever the case of the file's names; every other line as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/files.h"
#include "platform/ini.h"

using namespace bombmaze;
using kit::read_file;
using kit::TempDir;
using kit::write_file;

TEST(Ini, UpdatePutsEachSettingWhereItsSectionIs)
{
    struct Case {
        const char *file;
        IniSetting change;
        const char *after;
    };
    const Case cases[] = {
        // Its own line, the last of two, the names in another case.
        {"[Audio]\nVolume = 3\n; mine\nvolume = 4\n",
         {"audio", "volume", "2", "c"},
         "[Audio]\nVolume = 3\n; mine\nvolume = 2\n"},
        // A section with a header alone: just under it, before what follows.
        {"[AUDIO]\n\n; about video\n[video]\nwindow = 800x600\n",
         {"audio", "mute", "on", "c"},
         "[AUDIO]\n; c\nmute = on\n\n; about video\n[video]\nwindow = 800x600\n"},
        // After the section's last setting, not its trailing comment or blank.
        {"[video]\nwindow = 800x600\n; the end\n\n[game]\n",
         {"video", "vsync", "off", "c"},
         "[video]\nwindow = 800x600\n; c\nvsync = off\n; the end\n\n[game]\n"},
        // No such section: a new one at the end, and a last line ended.
        {"[video]\nwindow = 800x600",
         {"audio", "volume", "", "c"},
         "[video]\nwindow = 800x600\n\n[audio]\n; c\nvolume =\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TempDir t;
        write_file("a.ini", c.file);
        EXPECT_EQ(updateini("a.ini", {c.change}), 1);
        EXPECT_EQ(read_file("a.ini"), c.after);
    }
    TempDir t;
    EXPECT_EQ(updateini("none.ini", {cases[0].change}), -1) << "no file is left to the caller";
}
