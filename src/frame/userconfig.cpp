#include "frame/userconfig.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "assets/atomic.h"
#include "base/paths.h"
#include "frame/registry.h"
#include "platform/controls.h"
#include "platform/ini.h"

namespace bombmaze {

namespace {

std::string file;                 // the config file of the run; "" none
std::vector<std::string> asread;  // its settings as read (the defaults where it has none)
bool missing;                     // there was no file: config_first writes one
bool keep;                        // the file may be written at exit

bool same(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

const Setting *find(const std::string &section, const std::string &name)
{
    for (const Setting &s : settings)
        if (s.section != nullptr && same(section, s.section) && same(name, s.name))
            return &s;
    return nullptr;
}

bool knownsection(const std::string &section)
{
    for (const Setting &s : settings)
        if (s.section != nullptr && same(section, s.section))
            return true;
    return false;
}

// A key named for two actions in the file stays with the first line naming
// it; the keys the file names are taken from the actions it leaves as they were.
void onekeyoneaction(const std::map<const Setting *, int> &setby, const std::string &path, FILE *err)
{
    std::map<int, const Setting *> owner;                // scancode -> the action the file gave it
    std::vector<std::pair<int, const Setting *>> order;  // (line, setting) of the file's key settings
    for (auto [s, line] : setby)
        order.push_back({line, s});
    std::sort(order.begin(), order.end());
    for (auto [line, s] : order) {
        std::vector<int> kept;
        for (int sc : bindings[s->action]) {
            auto o = owner.find(sc);
            if (o == owner.end()) {
                owner[sc] = s;
                kept.push_back(sc);
            } else if (o->second != s) {
                iniwarn(err, path, line,
                        std::string("[keys] ") + s->name + ": " + keyname(sc) + " is bound to " + o->second->name +
                            " already; it stays there");
            }
        }
        bindings[s->action] = kept;
    }
    for (const Setting &s : settings) {
        if (s.kind != KEYS || setby.count(&s) != 0)
            continue;
        std::vector<int> kept;
        for (int sc : bindings[s.action])
            if (owner.count(sc) == 0)
                kept.push_back(sc);
        bindings[s.action] = kept;
    }
}

// A file that leaves the menu no key would leave no way to it but closing
// the window: the menu gets its own keys back, taken from whatever held them.
void menureachable(const std::map<const Setting *, int> &setby, const std::string &path, FILE *err)
{
    if (!bindings[ACT_MENU].empty())
        return;
    const Setting *menu = find("keys", "menu");
    const std::vector<int> keys = defaultkeys(ACT_MENU);
    auto at = setby.find(menu);
    int line = at != setby.end() ? at->second : 0;
    for (const Setting &s : settings) {
        if (s.kind != KEYS || &s == menu)
            continue;
        std::vector<int> &b = bindings[s.action];
        for (int sc : keys) {
            auto k = std::find(b.begin(), b.end(), sc);
            if (k == b.end())
                continue;
            b.erase(k);
            if (line == 0 && setby.count(&s) != 0)
                line = setby.at(&s);
        }
    }
    bindings[ACT_MENU] = keys;
    iniwarn(err, path, line, "[keys] menu: no key is left for the menu; '" + defaulttext(*menu) + "' is used");
}

// The file's settings with their values, in the registry's order; when
// unless is given, only those whose value differs from it.
std::vector<IniSetting> lines(const std::vector<std::string> &values, const std::vector<std::string> *unless)
{
    std::vector<IniSetting> all;
    for (size_t i = 0; i < settings.size(); i++) {
        const Setting &s = settings[i];
        if (s.section != nullptr && (unless == nullptr || (*unless)[i] != values[i]))
            all.push_back({s.section, s.name, values[i], filecomment(s)});
    }
    return all;
}

}  // namespace

int readconfig(const std::string &path, FILE *err)
{
    std::map<const Setting *, int> setby;  // each key setting of the file -> its last line
    int badsection = -1;                   // the line of the unknown [section] warned of last
    int r = readini(path, err, [&](const IniLine &l) {
        if (!knownsection(l.section)) {
            if (badsection != l.sectionline)
                iniwarn(err, path, l.line, "[" + l.section + "]: no such section; its settings are ignored");
            badsection = l.sectionline;
            return;
        }
        const Setting *s = find(l.section, l.name);
        if (s == nullptr) {
            iniwarn(err, path, l.line, "[" + l.section + "] " + l.name + ": no such setting; ignored");
            return;
        }
        Value v;
        std::string want;
        if (!readvalue(*s, l.value, &v, &want)) {
            iniwarn(err, path, l.line,
                    "[" + l.section + "] " + l.name + ": bad value '" + l.value + "' (" + want + "); '" + shown(*s) +
                        "' is used");
            return;
        }
        putvalue(*s, v, nullptr);
        if (s->kind == KEYS)
            setby[s] = l.line;
    });
    if (r == 1) {
        // A file from before the map binds the status to Tab, the key that was
        // its default, and says nothing of the map: Tab goes to the map, as it
        // does for everyone, and the status to its own key.
        const Setting *status = find("keys", "overlay"), *map = find("keys", "automap");
        if (setby.count(status) != 0 && setby.count(map) == 0 && bindings[ACT_OVERLAY] == defaultkeys(ACT_AUTOMAP)) {
            bindings[ACT_OVERLAY] = defaultkeys(ACT_OVERLAY);
            setby.erase(status);
        }
        onekeyoneaction(setby, path, err);
        menureachable(setby, path, err);
    }
    return r;
}

int writeconfig(const std::string &path, const std::vector<std::string> &values, std::string *why)
{
    return writeini(path,
                    {"bombmaze's settings, read at every start. Each line is name = value; a",
                     "key is a list of SDL key names parted by commas (Comma and Semicolon name",
                     "those keys). A bad line is named on standard error and the default used."},
                    lines(values, nullptr), why);
}

int updateconfig(const std::string &path, const std::vector<std::string> &was, const std::vector<std::string> &now,
                 std::string *why)
{
    int r = updateini(path, lines(now, &was), why);
    return r < 0 ? writeconfig(path, now, why) : r;
}

void config_read(const std::string &path, FILE *err)
{
    file = path;
    settings_reset();
    missing = keep = false;
    if (!file.empty()) {
        int r = readconfig(file, err);
        missing = r == 0;
        // A file that is there but cannot be read is never written over.
        keep = r == 1;
    }
    asread = settings_now();
}

void config_first(FILE *err)
{
    if (!missing)
        return;
    missing = false;
    std::string why;
    if (writeconfig(file, asread, &why)) {
        keep = true;
        return;
    }
    std::fprintf(err,
                 "bombmaze: the settings cannot be written to %s (%s); playing with the defaults, "
                 "and nothing is kept\n",
                 file.c_str(), why.c_str());
}

void config_keep(FILE *err)
{
    if (!keep)
        return;
    keep = false;
    std::vector<std::string> now = asread, current = settings_now();
    for (size_t i = 0; i < settings.size(); i++) {
        // A value the next start would refuse (a window made smaller than
        // the least size) is not kept: the file keeps the one it had.
        Value v;
        std::string want;
        if (settings[i].kept && readvalue(settings[i], current[i], &v, &want))
            now[i] = current[i];
    }
    if (now == asread)
        return;
    // Another game on this file may be ending too: each reads the file as it
    // is now and puts in only what it changed, one after the other.
    std::string why;
    const std::string target = writetarget(file);
    int lock = target.empty() ? -1 : takelock(target + ".lock", CONFIG_LOCKWAIT_MS, systemio, &why);
    if (lock < 0 && !target.empty())
        std::fprintf(err, "bombmaze: %s; the settings are written without it\n", why.c_str());
    errno = 0;
    if (!updateconfig(file, asread, now, &why))
        std::fprintf(err, "bombmaze: the settings changed in play cannot be kept in %s (%s)\n", file.c_str(),
                     why.c_str());
    if (lock >= 0)
        close(lock);
}

}  // namespace bombmaze
