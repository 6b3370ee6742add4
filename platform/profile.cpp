/*
 * Keeps program settings in memory as a map of sections to named values, backed by one text file.
 * The constructor loads the file, getters and setters work on the map alone, and setters mark the
 * store dirty. Flush rewrites the whole file from the map, and the destructor does so if changes
 * are still pending. Escape and Load must agree on which bytes have a meaning in a line, or values
 * would not survive a save and reload.
 */
#include "platform/profile.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/numbers.h"

namespace platform {
namespace {

// File layout:
//   [section]
//   name=123          integer
//   name="text"       string
// Bytes that would break a line apart ('%', control bytes and, by place,
// '[' ']' '=' ';' '#') are written as %HH, so any section, name or value
// round-trips; the rest stays readable (including the backslash of subsections).
const char kHex[] = "0123456789ABCDEF";

enum class Part { Section, Name, Value };

std::string Escape(const std::string& s, Part part)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Unsigned, so that c >> 4 is a valid index for UTF-8 bytes from 0x80 up; these are
        // written unescaped.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        bool esc = c < 0x20 || c == 0x7F || c == '%';
        if (part == Part::Section) esc = esc || c == '[' || c == ']';
        // Load splits at the first '=', so one inside a name must be escaped: "a=b" becomes
        // "a%3Db". The other three matter just at the start of a line, where Load looks for them.
        if (part == Part::Name) esc = esc || c == '=' || (i == 0 && (c == '[' || c == ';' || c == '#'));
        if (esc) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Unescape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the text, so "100%" or "%4" at the end is copied as it is.
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i]; // a stray '%' in a hand-edited file stays as it is
        }
    }
    return out;
}

bool IsIntegerText(std::string_view s)
{
    size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    // Rejects an empty text and a lone "-". With at most 10 digits strtoll cannot overflow, and
    // the int range is checked afterwards: "2147483648" is refused and loaded as a string.
    if (i == s.size() || s.size() - i > 10) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    const long long v = std::strtoll(std::string(s).c_str(), nullptr, 10);
    return v >= -2147483648LL && v <= 2147483647LL;
}

std::string HomeDir()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    struct passwd pw;
    struct passwd* result = nullptr;
    char buf[4096];
    // pw_dir points into buf, so it is copied into the returned string before buf goes out of
    // scope.
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return "/tmp";
}

// mkdir -p for the folders above path; new folders are private to the user.
void MakeParentDirs(const std::string& path)
{
    // Starting at 1 skips the root slash, and the last component is left out because no slash
    // follows it. For "/a/b/c.ini" this makes "/a" and "/a/b".
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        const std::string dir = path.substr(0, i);
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

// Not owned. While null, Profile() uses its built-in store.
ProfileStore* g_profile = nullptr;

} // namespace

ProfileStore::ProfileStore(std::string path) : path_(path.empty() ? DefaultPath() : std::move(path))
{
    Load();
}

// The result of Flush is dropped here; a caller that must know whether the settings were saved
// calls Flush itself.
ProfileStore::~ProfileStore()
{
    if (dirty_) Flush();
}

std::string ProfileStore::DefaultPath()
{
    std::string base;
    // Only an absolute XDG_CONFIG_HOME counts; a relative one is to be ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') base = xdg;
    else base = HomeDir() + "/.config";
    return base + "/Vantrel/Vantrel.ini";
}

void ProfileStore::Load()
{
    std::string bytes;
    // A file that cannot be read leaves the store empty, so getters return their defaults.
    if (!ReadRegularFile(path_, bytes)) return;
    std::string section;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            const size_t close = line.rfind(']');
            // Takes the text up to the last ']', or the rest of the line if there is none.
            section = Unescape(line.substr(1, close == std::string_view::npos || close == 0
                                                  ? std::string_view::npos
                                                  : close - 1));
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string name = Unescape(line.substr(0, eq));
        const std::string_view raw = line.substr(eq + 1);
        Value v;
        // The size test keeps a single '"' from counting as both quotes. Only the outer pair is
        // removed, so quotes inside a value need no escaping.
        if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
            v.text = Unescape(raw.substr(1, raw.size() - 2));
        } else if (IsIntegerText(raw)) {
            v.isInt = true;
            v.text = std::string(raw);
        } else {
            v.text = Unescape(raw); // a hand-written value without quotes
        }
        // A repeated name overwrites the earlier value. Entries before the first section header go
        // under the empty section name.
        data_[section][name] = std::move(v);
    }
}

int ProfileStore::GetInt(const std::string& section, const std::string& name, int def) const
{
    const auto s = data_.find(section);
    if (s == data_.end()) return def;
    const auto v = s->second.find(name);
    if (v == s->second.end()) return def;
    // The default covers missing names only: a stored string is parsed too, so "12 mm" gives 12
    // and "abc" gives 0.
    return Atoi(v->second.text);
}

bool ProfileStore::SetInt(const std::string& section, const std::string& name, int value)
{
    // Replaces a string of the same name, type included. The change stays in memory until Flush.
    data_[section][name] = Value{true, FormatInt(value)};
    dirty_ = true;
    return true;
}

std::string ProfileStore::GetString(const std::string& section, const std::string& name,
                                    const std::string& def) const
{
    const auto s = data_.find(section);
    if (s == data_.end()) return def;
    const auto v = s->second.find(name);
    if (v == s->second.end()) return def;
    return v->second.text;
}

bool ProfileStore::SetString(const std::string& section, const std::string& name,
                             const std::string& value)
{
    // Marked as a string even if it looks like a number: "5" is written with quotes and so loads
    // as a string again.
    data_[section][name] = Value{false, value};
    dirty_ = true;
    return true;
}

bool ProfileStore::Has(const std::string& section, const std::string& name) const
{
    const auto s = data_.find(section);
    return s != data_.end() && s->second.count(name) != 0;
}

void ProfileStore::RemoveSection(const std::string& section)
{
    // Subsections ("section\\sub") go with it, as a registry key takes its subkeys.
    const std::string prefix = section + "\\";
    for (auto it = data_.begin(); it != data_.end();) {
        // The backslash in the prefix limits the match: removing "Settings" takes "Settings\Scale"
        // but keeps "Settings2".
        if (it->first == section || it->first.compare(0, prefix.size(), prefix) == 0) {
            it = data_.erase(it);
            dirty_ = true;
        } else {
            ++it;
        }
    }
}

// Sections and names come out in map order, and comments from a hand-edited file are not kept.
bool ProfileStore::Flush()
{
    std::string out = "; Vantrel settings\n";
    for (const auto& [section, values] : data_) {
        if (values.empty()) continue;
        out += '[';
        out += Escape(section, Part::Section);
        out += "]\n";
        for (const auto& [name, v] : values) {
            out += Escape(name, Part::Name);
            out += '=';
            if (v.isInt) {
                // Needs no escaping: integer text holds digits and perhaps a leading minus,
                // whether from SetInt or Load.
                out += v.text;
            } else {
                out += '"';
                out += Escape(v.text, Part::Value);
                out += '"';
            }
            out += '\n';
        }
    }
    MakeParentDirs(path_);
    // dirty_ stays set on failure, so the destructor tries again.
    if (!AtomicWriteFile(path_, out)) return false;
    dirty_ = false;
    return true;
}

ProfileStore& Profile()
{
    // The default store is built, and its file read, on the first call that finds no installed
    // store.
    if (g_profile) return *g_profile;
    static ProfileStore store;
    return store;
}

// The caller keeps ownership and must install another store or nullptr before destroying this one.
// References obtained from Profile() earlier still point to the previous store.
void SetProfile(ProfileStore* store) { g_profile = store; }

} // namespace platform
