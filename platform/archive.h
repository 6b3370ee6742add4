#pragma once
// Little-endian object archive, byte-compatible with the old framework's archive:
// values, strings with 1/3/7-byte length prefixes (UTF-16 form accepted on
// reading), counts, class and object tags with schemas, and a class registry
// that creates objects by class name. Every error is an ArchiveError with a
// clear text; nothing reads past the end of the data.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

constexpr uint32_t VERSIONABLE_SCHEMA = 0x80000000u;

class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Archive;
class Serializable;

struct ClassInfo {
    const char* name;          // the class name stored in the file, e.g. "CLocusManeger"
    uint32_t schema;           // may carry VERSIONABLE_SCHEMA
    std::unique_ptr<Serializable> (*create)();
};

// Base of every class stored in a document. The defaults throw ArchiveError, so
// a class is storable exactly when it overrides both.
class Serializable {
public:
    virtual ~Serializable() = default;
    virtual const ClassInfo& GetClassInfo() const;
    virtual void Serialize(Archive& ar);
};

// Registry of creatable classes by name.
void RegisterClass(const ClassInfo& info);
const ClassInfo* FindClass(std::string_view name);

class Archive {
public:
    // A storing archive that collects bytes in memory.
    Archive();
    // A loading archive over data (the bytes must outlive the archive).
    explicit Archive(std::string_view data);

    bool IsStoring() const { return storing_; }
    bool IsLoading() const { return !storing_; }

    // storing
    void WriteByte(uint8_t v);
    void WriteWord(uint16_t v);
    void WriteDWord(uint32_t v);
    void WriteInt(int32_t v);     // also the framework's BOOL and LONG
    void WriteDouble(double v);
    void WriteFloat(float v);
    void WriteBytes(const void* p, size_t n);
    // A byte string (CP932 in the program's files) with its length prefix.
    void WriteString(std::string_view bytes);
    // UTF-8 text converted to CP932 and written as WriteString.
    void WriteText(std::string_view utf8);
    void WriteCount(uint32_t n);
    // Writes a null tag, a back-reference, or class tag + object (calls Serialize).
    void WriteObject(const Serializable* obj);

    // loading
    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDWord();
    int32_t ReadInt();
    double ReadDouble();
    float ReadFloat();
    void ReadBytes(void* p, size_t n);
    std::string ReadString();   // raw bytes (CP932); the UTF-16 form is converted to CP932
    std::string ReadText();     // ReadString converted to UTF-8
    uint32_t ReadCount();
    // Reads one object. Returns nullptr for a null tag. Throws ArchiveError for a
    // back-reference (an owned object must stand here), an unknown class, a class
    // tag naming an object, a class name of 64 bytes or more, a bad schema, or
    // objects nested more than 1000 deep.
    std::unique_ptr<Serializable> ReadObject();
    // As ReadObject, and the object must be of class T (else ArchiveError).
    template <class T> std::unique_ptr<T> ReadObjectAs()
    {
        auto obj = ReadObject();
        if (!obj) return nullptr;
        if (auto* p = dynamic_cast<T*>(obj.get())) {
            obj.release();
            return std::unique_ptr<T>(p);
        }
        throw ArchiveError("unexpected class in the file");
    }
    // The schema stored for the object being read right now (inside Serialize).
    uint32_t GetObjectSchema() const { return objectSchema_; }
    size_t Remaining() const { return data_.size() - pos_; }
    size_t Position() const { return storing_ ? out_.size() : pos_; }

    // storing: the bytes written so far
    const std::string& Bytes() const { return out_; }

    // shorthand
    Archive& operator<<(uint8_t v) { WriteByte(v); return *this; }
    Archive& operator<<(uint16_t v) { WriteWord(v); return *this; }
    Archive& operator<<(uint32_t v) { WriteDWord(v); return *this; }
    Archive& operator<<(int32_t v) { WriteInt(v); return *this; }
    Archive& operator<<(double v) { WriteDouble(v); return *this; }
    Archive& operator>>(uint8_t& v) { v = ReadByte(); return *this; }
    Archive& operator>>(uint16_t& v) { v = ReadWord(); return *this; }
    Archive& operator>>(uint32_t& v) { v = ReadDWord(); return *this; }
    Archive& operator>>(int32_t& v) { v = ReadInt(); return *this; }
    Archive& operator>>(double& v) { v = ReadDouble(); return *this; }

private:
    bool storing_;
    std::string out_;
    std::string_view data_;
    size_t pos_ = 0;
    uint32_t objectSchema_ = 0;
    uint32_t mapCount_ = 1; // index 0 is the null tag
    std::unordered_map<const void*, uint32_t> storedObjects_;
    std::unordered_map<const ClassInfo*, uint32_t> storedClasses_;
    std::vector<const ClassInfo*> loadedClasses_; // by index; nullptr where an object stands
    std::vector<uint32_t> loadedSchemas_;          // stored schema by index (classes only)
    int depth_ = 0;                                // objects being read right now
    void Need(size_t n) const;
};

} // namespace platform
