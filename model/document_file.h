#pragma once
// The document file (".vtl"): the object archive holding one CLocusManeger with
// its vehicle chain, outlines, loads and road points. Results are not stored;
// the caller recomputes them after reading (CLocusManeger::RecalcAll).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/archive.h"

class CCenterBone;
class CLocusManeger;
class COutBone;
class CLuggage;

// Makes the four stored classes known to the archive's class registry. Reading
// and writing call it themselves; calling it again does nothing.
void RegisterDocumentClasses();

// The file's bytes for a manager.
std::string StoreDocumentBytes(const CLocusManeger& manager);

// Reads a document from its bytes and validates it. On failure returns nullptr
// and sets reason to a Japanese text that says what is wrong (no message shown).
std::unique_ptr<CLocusManeger> ReadDocumentBytes(std::string_view bytes, std::string& reason);

// Writes the document beside the target and renames it over the target, so a
// failed save leaves the old file as it was. A target that the user may not
// write, or that is no regular file, is not replaced. On failure shows a
// message that names the file and returns false.
bool SaveDocument(const CLocusManeger& manager, const std::string& path);

// Reads a document file. On failure shows a message that names the file and
// returns nullptr. The caller runs RecalcAll on the result.
std::unique_ptr<CLocusManeger> LoadDocument(const std::string& path);

// The most units a document's vehicle chain may hold.
constexpr int kMaxDocumentUnits = 100;

// Shared by the Serialize definitions of the stored classes.
namespace document_detail {

// A document that cannot be read, with a Japanese reason for the user.
class DocumentFormatError : public platform::ArchiveError {
public:
    using platform::ArchiveError::ArchiveError;
};

// Refuses a count that is negative or needs more bytes than are left, before
// anything is allocated for it. `what` names the items in the reason.
void CheckCount(const platform::Archive& ar, int64_t count, size_t minBytesEach,
                const char* what);

// Checks the string that comes next: its length prefix is whole and its bytes
// lie in the file. Only an archive that ReadDocumentBytes reads is checked.
void CheckString(const platform::Archive& ar);

// Checks the tag of the object that comes next, before the archive creates
// anything: it must make or name the class `expected` and nothing else (no null
// object, no back-reference, no unknown class, no index that names an object).
// Only an archive that ReadDocumentBytes reads is checked.
void CheckObjectTag(const platform::Archive& ar, const platform::ClassInfo& expected,
                    const char* what);

// The stored class of each type, for the checks above.
const platform::ClassInfo& StoredClassOf(const CLocusManeger*);
const platform::ClassInfo& StoredClassOf(const CCenterBone*);
const platform::ClassInfo& StoredClassOf(const COutBone*);
const platform::ClassInfo& StoredClassOf(const CLuggage*);

// Reads an object that the reader owns from here on: a null object or an
// object of another class is refused. `what` names the place in the reason.
template <class T>
std::unique_ptr<T> ReadOwnedObject(platform::Archive& ar, const char* what)
{
    CheckObjectTag(ar, StoredClassOf(static_cast<const T*>(nullptr)), what);
    std::unique_ptr<platform::Serializable> obj = ar.ReadObject();
    if (!obj) throw DocumentFormatError(std::string(what) + "がありません。");
    T* p = dynamic_cast<T*>(obj.get());
    if (!p) throw DocumentFormatError(std::string(what) + "の位置に別の種類のデータがあります。");
    obj.release();
    return std::unique_ptr<T>(p);
}

} // namespace document_detail
