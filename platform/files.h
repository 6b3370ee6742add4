#pragma once
#include <string>
#include <string_view>

namespace platform {

// A private temporary folder (mkdtemp under $TMPDIR or /tmp), removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
    bool Ok() const { return !path_.empty(); }
private:
    std::string path_;
};

// The folder that holds the running program (from /proc/self/exe), without a trailing slash;
// empty when it cannot be found.
std::string ProgramDir();

bool IsRegularFile(const std::string& path);

// Writes bytes to a temporary file beside path, flushes, then renames it over path.
// On any failure the old file is untouched and no temporary is left; returns false.
bool AtomicWriteFile(const std::string& path, std::string_view bytes);

// Reads a whole regular file (never a device or FIFO); false when it cannot.
bool ReadRegularFile(const std::string& path, std::string& out);

} // namespace platform
