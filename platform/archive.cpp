/*
 * Turns values, strings and whole object trees into a little-endian byte string and back. A
 * storing archive appends to out_, while a loading one advances pos_ through data_. Classes and
 * objects share one run of index numbers, which WriteObject hands out from mapCount_ and
 * ReadObject rebuilds as the length of its loaded tables, so both must number things in exactly
 * the same order. An object's content comes from its own Serialize, which may call back into
 * WriteObject or ReadObject for its children.
 */
#include "platform/archive.h"

#include <bit>
#include <cstring>

#include "platform/codepage.h"

namespace platform {
namespace {

constexpr uint16_t kNullTag = 0x0000;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
// Escape for indices of 0x7FFF and above: the full index follows as a DWORD, with kBigClassTag
// marking a class. As short class tags stop at 0x8000 | 0x7FFE = 0xFFFE, they never collide with
// kNewClassTag.
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000u;
// Nested objects deeper than this are refused rather than risking the stack
// on a damaged or hostile file; real documents nest a handful of levels
// (one per vehicle unit plus two).
constexpr int kMaxDepth = 1000;

std::unordered_map<std::string, const ClassInfo*>& Registry()
{
    // Built on first use, so RegisterClass also works from static initializers of other source
    // files, whatever order they run in.
    static std::unordered_map<std::string, const ClassInfo*> registry;
    return registry;
}

} // namespace

const ClassInfo& Serializable::GetClassInfo() const
{
    throw ArchiveError("this object cannot be stored");
}

void Serializable::Serialize(Archive&)
{
    throw ArchiveError("this object cannot be stored");
}

void RegisterClass(const ClassInfo& info)
{
    // Only the address is kept, so info must outlive every lookup. Registering a name again
    // replaces the earlier entry.
    if (info.name) Registry()[info.name] = &info;
}

const ClassInfo* FindClass(std::string_view name)
{
    const auto& registry = Registry();
    const auto it = registry.find(std::string(name));
    return it == registry.end() ? nullptr : it->second;
}

Archive::Archive() : storing_(true) {}

Archive::Archive(std::string_view data) : storing_(false), data_(data)
{
    // Placeholders for index 0 keep the table length equal to the next free index, matching
    // mapCount_, which starts at 1 when storing.
    loadedClasses_.push_back(nullptr); // index 0: the null tag
    loadedSchemas_.push_back(0);
}

void Archive::Need(size_t n) const
{
    // Checks before pos_ moves, so a read that fails here leaves the position where it was.
    if (storing_) throw ArchiveError("the archive is not open for reading");
    if (Remaining() < n) throw ArchiveError("the file ends too early");
}

// ---- storing ------------------------------------------------------------

void Archive::WriteByte(uint8_t v) { out_ += static_cast<char>(v); }

void Archive::WriteWord(uint16_t v)
{
    out_ += static_cast<char>(v & 0xFF);
    out_ += static_cast<char>(v >> 8);
}

void Archive::WriteDWord(uint32_t v)
{
    for (int i = 0; i < 4; ++i) out_ += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void Archive::WriteInt(int32_t v) { WriteDWord(static_cast<uint32_t>(v)); }

void Archive::WriteDouble(double v)
{
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) out_ += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void Archive::WriteFloat(float v) { WriteDWord(std::bit_cast<uint32_t>(v)); }

void Archive::WriteBytes(const void* p, size_t n)
{
    if (n) out_.append(static_cast<const char*>(p), n);
}

void Archive::WriteString(std::string_view bytes)
{
    const size_t n = bytes.size();
    if (n > 0xFFFFFFFFu) throw ArchiveError("a text is too long to be stored");
    // Each form stops short of the values that act as escapes: 254 bytes take the prefix FE, 255
    // take FF FF 00. A length of 0xFFFE already needs the DWORD form, because ReadString takes
    // that word as the UTF-16 mark.
    if (n < 0xFF) {
        WriteByte(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDWord(static_cast<uint32_t>(n));
    }
    WriteBytes(bytes.data(), n);
}

// The prefix counts CP932 bytes, not UTF-8 bytes. Characters that CP932 lacks are stored as "?".
void Archive::WriteText(std::string_view utf8) { WriteString(Utf8ToCp932(utf8)); }

void Archive::WriteCount(uint32_t n)
{
    // 0xFFFF is the escape, so a count of 65535 itself is written as the word 0xFFFF followed by
    // the DWORD.
    if (n < 0xFFFF) {
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteWord(0xFFFF);
        WriteDWord(n);
    }
}

void Archive::WriteObject(const Serializable* obj)
{
    if (!storing_) throw ArchiveError("the archive is not open for writing");
    if (!obj) {
        WriteWord(kNullTag);
        return;
    }
    // Identity is the address, so stored objects must stay alive while the archive is in use; a
    // new object at a reused address would be written as a reference to the old one.
    if (const auto seen = storedObjects_.find(obj); seen != storedObjects_.end()) {
        if (seen->second < kBigObjectTag) {
            WriteWord(static_cast<uint16_t>(seen->second));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(seen->second);
        }
        return;
    }
    const ClassInfo& info = obj->GetClassInfo();
    // Classes are also matched by address: GetClassInfo has to return the same ClassInfo each
    // time, or the class is introduced again under a new index.
    if (const auto cls = storedClasses_.find(&info); cls != storedClasses_.end()) {
        if (cls->second < kBigObjectTag) {
            WriteWord(static_cast<uint16_t>(kClassTag | cls->second));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(kBigClassTag | cls->second);
        }
    } else {
        const size_t len = std::strlen(info.name);
        if (len > 0xFFFF) throw ArchiveError("a class name is too long to be stored");
        WriteWord(kNewClassTag);
        // Only the low 16 bits are stored, which drops VERSIONABLE_SCHEMA; ReadObject masks its
        // side the same way before comparing.
        WriteWord(static_cast<uint16_t>(info.schema & 0xFFFF));
        WriteWord(static_cast<uint16_t>(len));
        WriteBytes(info.name, len);
        // The class takes its index ahead of its first object. In a fresh archive the first object
        // gives class 1 and object 2; a second object of that class is then written with tag
        // 0x8001 and becomes 3.
        storedClasses_[&info] = mapCount_++;
    }
    // The object takes its index before its members are written, as the reader expects.
    storedObjects_[obj] = mapCount_++;
    // Serialize is non-const because the same method also fills the object when loading.
    const_cast<Serializable*>(obj)->Serialize(*this);
}

// ---- loading ------------------------------------------------------------

uint8_t Archive::ReadByte()
{
    Need(1);
    return static_cast<uint8_t>(data_[pos_++]);
}

uint16_t Archive::ReadWord()
{
    Need(2);
    const auto b = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
    pos_ += 2;
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t Archive::ReadDWord()
{
    Need(4);
    // Unsigned bytes matter here: a plain char of 0x80 or more could be sign-extended and spoil
    // the higher bits.
    const auto b = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
    pos_ += 4;
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

int32_t Archive::ReadInt() { return static_cast<int32_t>(ReadDWord()); }

double Archive::ReadDouble()
{
    Need(8);
    const auto b = reinterpret_cast<const unsigned char*>(data_.data() + pos_);
    pos_ += 8;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= uint64_t(b[i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

float Archive::ReadFloat() { return std::bit_cast<float>(ReadDWord()); }

void Archive::ReadBytes(void* p, size_t n)
{
    Need(n);
    if (n) std::memcpy(p, data_.data() + pos_, n);
    pos_ += n;
}

std::string Archive::ReadString()
{
    // One length prefix: BYTE, or 0xFF + WORD, or 0xFF 0xFFFF + DWORD.
    // 0xFF 0xFFFE marks a UTF-16 string whose prefix follows.
    bool wide = false;
    uint32_t len = ReadByte();
    if (len == 0xFF) {
        len = ReadWord();
        if (len == 0xFFFE) {
            wide = true;
            len = ReadByte();
            if (len == 0xFF) {
                len = ReadWord();
                if (len == 0xFFFE) throw ArchiveError("a text in the file has a damaged length");
                if (len == 0xFFFF) len = ReadDWord();
            }
        } else if (len == 0xFFFF) {
            len = ReadDWord();
        }
    }
    if (!wide) {
        if (len > Remaining()) throw ArchiveError("a text in the file is longer than the file");
        std::string s(data_.substr(pos_, len));
        pos_ += len;
        return s;
    }
    // Here len counts 16-bit units. Halving Remaining() avoids doubling len in 32 bits, where it
    // could wrap; with 5 bytes left, at most 2 units pass.
    if (len > Remaining() / 2) throw ArchiveError("a text in the file is longer than the file");
    const std::string_view units = data_.substr(pos_, size_t(len) * 2);
    pos_ += size_t(len) * 2;
    // Converted so that callers get CP932 whichever form the file used.
    return Utf8ToCp932(Utf16LeToUtf8(units));
}

std::string Archive::ReadText() { return Cp932ToUtf8(ReadString()); }

uint32_t Archive::ReadCount()
{
    const uint16_t w = ReadWord();
    return w != 0xFFFF ? w : ReadDWord();
}

std::unique_ptr<Serializable> Archive::ReadObject()
{
    // A storing archive skips this test and fails in ReadWord instead, with the message about
    // reading.
    if (!storing_ && depth_ >= kMaxDepth) throw ArchiveError("the objects in the file nest too deeply");
    const uint16_t tag = ReadWord();
    if (tag == kNullTag) return nullptr;

    const ClassInfo* info = nullptr;
    uint32_t schema = 0;
    if (tag == kNewClassTag) {
        const uint16_t storedSchema = ReadWord();
        const uint16_t nameLen = ReadWord();
        if (nameLen > Remaining()) throw ArchiveError("a class name in the file is longer than the file");
        const std::string_view name = data_.substr(pos_, nameLen);
        pos_ += nameLen;
        // The framework keeps class names below 64 bytes; a longer one is damage.
        if (nameLen >= 64) throw ArchiveError("a class name in the file is too long");
        info = FindClass(name);
        if (!info) throw ArchiveError("the file holds an unknown class \"" + std::string(name) + "\"");
        // Without VERSIONABLE_SCHEMA the stored schema must match exactly. With it any stored
        // schema is accepted, and the class's Serialize has to branch on GetObjectSchema.
        if ((info->schema & 0xFFFF) != storedSchema && !(info->schema & VERSIONABLE_SCHEMA))
            throw ArchiveError("the file holds class \"" + std::string(name) +
                               "\" in a version this program cannot read");
        schema = storedSchema;
        loadedClasses_.push_back(info);
        loadedSchemas_.push_back(schema);
    } else {
        uint32_t index;
        bool classTag;
        if (tag == kBigObjectTag) {
            const uint32_t big = ReadDWord();
            classTag = (big & kBigClassTag) != 0;
            index = big & ~kBigClassTag;
        } else {
            classTag = (tag & kClassTag) != 0;
            index = tag & ~kClassTag;
        }
        // The table length is the next free index, so anything at or above it has not been read
        // yet.
        if (index == 0 || index >= loadedClasses_.size())
            throw ArchiveError("the file refers to an object or class it does not hold");
        if (!classTag)
            throw ArchiveError("the file refers back to an object where a new one must stand");
        info = loadedClasses_[index];
        if (!info) throw ArchiveError("the file names an object where a class must stand");
        schema = loadedSchemas_[index];
    }

    std::unique_ptr<Serializable> obj = info->create ? info->create() : nullptr;
    if (!obj) throw ArchiveError("an object of class \"" + std::string(info->name) + "\" cannot be created");
    // Must precede Serialize: nested classes and objects take the following indices, just as in
    // WriteObject. Pushing afterwards would shift every later class tag.
    loadedClasses_.push_back(nullptr); // the object's own index
    loadedSchemas_.push_back(0);

    // Nested reads overwrite objectSchema_, so it is saved per level; once a child has been read,
    // the parent's Serialize sees its own schema again.
    const uint32_t outerSchema = objectSchema_;
    objectSchema_ = schema;
    ++depth_;
    try {
        obj->Serialize(*this);
    } catch (...) {
        // Depth and schema are restored even on failure, but pos_ and the loaded tables stay as
        // far as the read got.
        --depth_;
        objectSchema_ = outerSchema;
        throw;
    }
    --depth_;
    objectSchema_ = outerSchema;
    return obj;
}

} // namespace platform
