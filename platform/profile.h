#pragma once
// The profile store in place of the registry: sections (with backslash
// subsections such as "Settings\\Scale"), value names, integer and string values.
// Kept as one UTF-8 text file; Flush() writes a temporary file and renames it.
#include <cstdint>
#include <map>
#include <string>

namespace platform {

class ProfileStore {
public:
    // path: the file; an empty path means DefaultPath().
    explicit ProfileStore(std::string path = {});
    ~ProfileStore(); // flushes when modified

    // $XDG_CONFIG_HOME (default ~/.config) + "/Vantrel/Vantrel.ini"
    static std::string DefaultPath();

    int GetInt(const std::string& section, const std::string& name, int def) const;
    bool SetInt(const std::string& section, const std::string& name, int value);
    std::string GetString(const std::string& section, const std::string& name,
                          const std::string& def = {}) const;
    bool SetString(const std::string& section, const std::string& name, const std::string& value);
    bool Has(const std::string& section, const std::string& name) const;
    void RemoveSection(const std::string& section);

    bool Flush(); // false when the file could not be written
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    // section -> name -> (isInt, text)
    struct Value { bool isInt = false; std::string text; };
    std::map<std::string, std::map<std::string, Value>> data_;
    bool dirty_ = false;
    void Load();
};

// The program's one store (set up by the application; tests may install their own).
ProfileStore& Profile();
void SetProfile(ProfileStore* store); // nullptr restores the default store

} // namespace platform
