// The documentation's tables of options and settings are the registry's:
// README.md's in markdown, the man page's in roff, each between its two
// marker lines. When one differs, the test writes the file as it should be
// into the build's test-out directory, to be copied over the committed one.
#include <gtest/gtest.h>

#include <string>

#include "frame/registry.h"
#include "kit/files.h"

using namespace bombmaze;
using kit::read_file;
using kit::write_file;

namespace {

// A line of help as a sentence: a capital first, a full stop last.
std::string sentence(std::string s)
{
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z')
        s[0] = (char)(s[0] - 'a' + 'A');
    return s.empty() || s.back() == '.' ? s : s + ".";
}

// What the docs say of an option: its help, what they add, and the setting
// it stands for in the file.
std::string optiontext(const Setting &s)
{
    std::string t = sentence(s.help);
    if (s.more != nullptr)
        t += std::string(" ") + s.more;
    if (s.section != nullptr)
        t += std::string(" Sets the config file's `[") + s.section + "] " + s.name + "` for the run.";
    return t;
}

std::string settingtext(const Setting &s)
{
    return sentence(filecomment(s)) + (s.more != nullptr ? std::string(" ") + s.more : "");
}

std::string md(const std::string &s)
{
    std::string out;
    for (char ch : s)
        out += ch == '|' ? std::string("\\|") : std::string(1, ch);
    return out;
}

// Text in roff: `code` in bold, a dash as the minus roff wants in commands.
std::string roff(const std::string &s)
{
    std::string out;
    bool code = false;
    for (char ch : s) {
        if (ch == '`')
            out += (code = !code) ? "\\fB\\%" : "\\fR";
        else if (ch == '-')
            out += "\\-";
        else if (ch == '\\')
            out += "\\e";
        else
            out += ch;
    }
    return out[0] == '.' || out[0] == '\'' ? "\\&" + out : out;
}

std::string markdown_options(void)
{
    std::string t = "| option | what it does |\n|---|---|\n";
    for (const Setting &s : settings) {
        if (s.option == nullptr)
            continue;
        std::string name = s.letter != 0 ? std::string("`-") + s.letter + "`, " : "";
        name += std::string("`--") + s.option + (s.arg != nullptr ? std::string(" ") + s.arg : "") + "`";
        t += "| " + name + " | " + md(optiontext(s)) + " |\n";
    }
    return t;
}

std::string markdown_settings(void)
{
    std::string t = "| section | setting | default | what it is |\n|---|---|---|---|\n", section;
    for (const Setting &s : settings) {
        if (s.section == nullptr)
            continue;
        std::string first = s.section != section ? std::string(" `[") + s.section + "]`" : "";
        section = s.section;
        t += "|" + first + " | `" + s.name + "` | `" + md(defaulttext(s)) + "` | " + md(settingtext(s)) + " |\n";
    }
    return t;
}

std::string roff_options(void)
{
    std::string t;
    for (const Setting &s : settings) {
        if (s.option == nullptr)
            continue;
        std::string name = roff(std::string("--") + s.option);
        t += ".TP\n";
        if (s.letter != 0)
            t += ".BR \\-" + std::string(1, s.letter) + " \", \" " + name + "\n";
        else if (s.arg != nullptr)
            t += ".BI " + name + " \" " + s.arg + "\"\n";
        else
            t += ".B " + name + "\n";
        t += roff(optiontext(s)) + "\n";
    }
    return t;
}

std::string roff_settings(void)
{
    std::string t, section;
    for (const Setting &s : settings) {
        if (s.section == nullptr)
            continue;
        if (s.section != section)
            t += std::string(".SS [") + s.section + "]\n.TP 18\n";
        else
            t += ".TP\n";
        section = s.section;
        t += std::string(".B ") + s.name + "\n" + roff(settingtext(s)) + "\nDefault: \\fB" + roff(defaulttext(s)) +
             "\\fR.\n";
    }
    return t;
}

struct Table {
    const char *begin, *end;  // the marker lines around it
    std::string (*made)(void);
};

// Checks each table of the committed file against the registry's; a file
// that differs is written as it should be into test-out.
void check(const char *file, const std::vector<Table> &tables)
{
    const std::string path = std::string(BOMBMAZE_SOURCE_DIR) + "/" + file;
    const std::string text = read_file(path);
    ASSERT_NE(text, "") << path;
    std::string fixed = text;
    for (const Table &t : tables) {
        const std::string begin = std::string(t.begin) + "\n", end = std::string(t.end) + "\n";
        size_t a = fixed.find(begin);
        ASSERT_NE(a, std::string::npos) << file << " has no line '" << t.begin << "'";
        a += begin.size();
        size_t b = fixed.find(end, a);
        ASSERT_NE(b, std::string::npos) << file << " has no line '" << t.end << "' after its table";
        fixed.replace(a, b - a, t.made());
    }
    if (fixed != text) {
        const std::string out =
            std::string(BOMBMAZE_OUT_DIR) + "/" + std::string(file).substr(std::string(file).rfind('/') + 1);
        write_file(out, fixed);
        ADD_FAILURE() << file << "'s tables are not the registry's (src/frame/registry.cpp); the file as it should be "
                      << "is " << out;
    }
}

}  // namespace

TEST(Docs, ReadmeTablesAreTheRegistrys)
{
    check("README.md", {{"<!-- options: made from src/frame/registry.cpp; the tests check it -->",
                         "<!-- end of options -->", markdown_options},
                        {"<!-- settings: made from src/frame/registry.cpp; the tests check it -->",
                         "<!-- end of settings -->", markdown_settings}});
}

TEST(Docs, ManPageTablesAreTheRegistrys)
{
    check("dist/bombmaze.6.in", {{".\\\" options: made from src/frame/registry.cpp; the tests check it",
                                  ".\\\" end of options", roff_options},
                                 {".\\\" settings: made from src/frame/registry.cpp; the tests check it",
                                  ".\\\" end of settings", roff_settings}});
}
