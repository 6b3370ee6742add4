#pragma once
// The bridge to the extension library libTolvimex.so: loaded once by absolute
// path from the program's own folder, each export looked up by name when it
// is used, unloaded at exit. Only ints and a buffer the program owns cross.
#include <string>

#include "model/app_context.h"

inline constexpr const char* kExtensionFileName = "libTolvimex.so";
// The library's interface this program speaks.
inline constexpr int kExtensionInterfaceVersion = 1;

class ExtensionBridge final : public IExtensionHook {
public:
    ExtensionBridge() = default;
    ~ExtensionBridge() override;
    ExtensionBridge(const ExtensionBridge&) = delete;
    ExtensionBridge& operator=(const ExtensionBridge&) = delete;

    // The library beside the program; empty when the program's folder is unknown.
    static std::string DefaultPath();

    // Loads the library at an absolute path (a relative or bare name is refused,
    // so no search path or current folder is ever consulted) and asks its
    // interface version. False when there is no library; nothing is shown.
    bool Load(const std::string& absolutePath);
    void Unload();

    void* Handle() const { return handle_; }
    bool IsLoaded() const { return handle_ != nullptr; }
    // What GetVersionOfThisDLL said at loading; 0 when absent.
    int Version() const { return version_; }
    // Loaded and speaking interface 1: the About command and the file choice work.
    bool IsUsable() const { return handle_ && version_ == kExtensionInterfaceVersion; }

    // The library's file choice of a vehicle-outline DXF file. False when there
    // is no usable library, the user cancelled, or the library's answer does
    // not fit what it promised; path is then untouched.
    bool GetExtensionDxfFileName(std::string& path);
    // The library's About box; nothing when it is not usable.
    void ShowAbout();

    // IExtensionHook: the file name, or empty.
    std::string GetVehicleDxfFileName() override;

private:
    void* Symbol(const char* name) const;

    void* handle_ = nullptr;
    int version_ = 0;
};
