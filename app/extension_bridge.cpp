#include "app/extension_bridge.h"

#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <vector>

#include "extension/tolvimex.h"
#include "platform/files.h"

namespace {

using MakeNameFn = decltype(&MakeRealDXFFileName);
using GetNameFn = decltype(&GetRealDXFFileName);
using VersionFn = decltype(&GetVersionOfThisDLL);
using AboutFn = decltype(&ShowAboutDlgBox);

// No path the system can open is longer; a longer answer is a broken library.
constexpr int kMaxPathBytes = PATH_MAX - 1;
// The library writes length + 1 bytes into a buffer of length + 2 at least;
// it gets a little more, which it must leave alone.
constexpr size_t kBufferSlack = 4;

} // namespace

ExtensionBridge::~ExtensionBridge()
{
    Unload();
}

std::string ExtensionBridge::DefaultPath()
{
    const std::string dir = platform::ProgramDir();
    if (dir.empty()) return {};
    return dir + "/" + kExtensionFileName;
}

bool ExtensionBridge::Load(const std::string& absolutePath)
{
    Unload();
    if (absolutePath.empty() || absolutePath.front() != '/') return false;
    if (!platform::IsRegularFile(absolutePath)) return false;
    handle_ = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return false;
    if (auto fn = reinterpret_cast<VersionFn>(Symbol("GetVersionOfThisDLL"))) version_ = fn();
    return true;
}

void ExtensionBridge::Unload()
{
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
    version_ = 0;
}

void* ExtensionBridge::Symbol(const char* name) const
{
    if (!handle_) return nullptr;
    dlerror();
    return dlsym(handle_, name);
}

bool ExtensionBridge::GetExtensionDxfFileName(std::string& path)
{
    // Another interface version may mean other arguments: its file choice is not trusted.
    if (!IsUsable()) return false;
    auto make = reinterpret_cast<MakeNameFn>(Symbol("MakeRealDXFFileName"));
    if (!make) return false;
    const int n = make();
    if (n <= 0 || n > kMaxPathBytes) return false;
    auto get = reinterpret_cast<GetNameFn>(Symbol("GetRealDXFFileName"));
    if (!get) return false;
    std::vector<char> buffer(size_t(n) + kBufferSlack, '\0');
    if (get(buffer.data()) != buffer.data()) return false;
    // Exactly n bytes and the zero after them, or the copy failed; never read
    // past the buffer whatever the library wrote.
    if (buffer[size_t(n)] != '\0' || std::strlen(buffer.data()) != size_t(n)) return false;
    path.assign(buffer.data(), size_t(n));
    return true;
}

void ExtensionBridge::ShowAbout()
{
    if (!IsUsable()) return;
    if (auto fn = reinterpret_cast<AboutFn>(Symbol("ShowAboutDlgBox"))) fn();
}

std::string ExtensionBridge::GetVehicleDxfFileName()
{
    std::string path;
    if (!GetExtensionDxfFileName(path)) return {};
    return path;
}
