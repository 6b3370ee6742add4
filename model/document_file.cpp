// Reading and writing whole document files.
#include "model/document_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/user_services.h"

namespace {

constexpr const char* kTruncated = "ファイルが途中で終わっています。";
constexpr const char* kDamaged = "ファイルの内容が正しくありません。";

// The document being read on this thread: its bytes, for looking ahead of the
// archive, and the class or object (nullptr) that each index of the file names
// so far, kept in step with the archive.
struct ReadContext {
    const platform::Archive* ar = nullptr;
    std::string_view bytes;
    std::vector<const platform::ClassInfo*> index{nullptr}; // index 0: the null object
};

thread_local ReadContext* t_read = nullptr;

class ScopedRead {
public:
    explicit ScopedRead(ReadContext& context) : outer_(t_read) { t_read = &context; }
    ~ScopedRead() { t_read = outer_; }
    ScopedRead(const ScopedRead&) = delete;
    ScopedRead& operator=(const ScopedRead&) = delete;

private:
    ReadContext* outer_;
};

ReadContext* ContextOf(const platform::Archive& ar)
{
    return t_read && t_read->ar == &ar ? t_read : nullptr;
}

// Little-endian values ahead of the archive's position; running out means the
// file ends inside the item.
class LookAhead {
public:
    explicit LookAhead(const ReadContext& c) : rest_(c.bytes.substr(c.bytes.size() - c.ar->Remaining())) {}
    uint32_t Byte() { return Take(1); }
    uint32_t Word() { return Take(2); }
    uint32_t DWord() { return Take(4); }
    size_t Left() const { return rest_.size(); }
    std::string_view Bytes(size_t n)
    {
        if (rest_.size() < n) throw document_detail::DocumentFormatError(kTruncated);
        const std::string_view b = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return b;
    }

private:
    std::string_view rest_;
    uint32_t Take(size_t n)
    {
        const std::string_view b = Bytes(n);
        uint32_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= uint32_t(static_cast<unsigned char>(b[i])) << (8 * i);
        return v;
    }
};

} // namespace

namespace document_detail {

void CheckCount(const platform::Archive& ar, int64_t count, size_t minBytesEach, const char* what)
{
    if (count < 0)
        throw DocumentFormatError(platform::Format("%sの数が負の値です(%lld)。", what,
                                                   static_cast<long long>(count)));
    if (minBytesEach > 0 && static_cast<uint64_t>(count) > ar.Remaining() / minBytesEach)
        throw DocumentFormatError(platform::Format(
            "%sの数(%lld)がファイルの残りに収まりません。", what, static_cast<long long>(count)));
}

void CheckString(const platform::Archive& ar)
{
    const ReadContext* c = ContextOf(ar);
    if (!c) return;
    LookAhead in(*c);
    // BYTE length, or 0xFF + WORD, or 0xFF 0xFFFF + DWORD; 0xFF 0xFFFE marks
    // 16-bit characters whose length follows by the same rules.
    bool wide = false;
    uint32_t len = in.Byte();
    if (len == 0xFF) {
        len = in.Word();
        if (len == 0xFFFE) {
            wide = true;
            len = in.Byte();
            if (len == 0xFF) {
                len = in.Word();
                if (len == 0xFFFE) throw DocumentFormatError("文字列の長さが壊れています。");
                if (len == 0xFFFF) len = in.DWord();
            }
        } else if (len == 0xFFFF) {
            len = in.DWord();
        }
    }
    const uint64_t bytes = wide ? uint64_t(len) * 2 : uint64_t(len);
    if (bytes > in.Left()) throw DocumentFormatError("文字列の長さがファイルの残りを超えています。");
}

void CheckObjectTag(const platform::Archive& ar, const platform::ClassInfo& expected,
                    const char* what)
{
    ReadContext* c = ContextOf(ar);
    if (!c) return;
    LookAhead in(*c);
    const uint32_t tag = in.Word();
    if (tag == 0x0000) throw DocumentFormatError(std::string(what) + "がありません。");
    const std::string wrongKind = std::string(what) + "の位置に別の種類のデータがあります。";
    if (tag == 0xFFFF) {
        in.Word(); // the schema: every stored class is versionable
        const uint32_t nameLength = in.Word();
        // The framework keeps class names below 64 bytes.
        if (nameLength > in.Left() || nameLength >= 64)
            throw DocumentFormatError("データの種類の名前が壊れています。");
        const platform::ClassInfo* info = platform::FindClass(in.Bytes(nameLength));
        if (!info) throw DocumentFormatError("この文書にはないデータの種類が含まれています。");
        if (info != &expected) throw DocumentFormatError(wrongKind);
        c->index.push_back(info);
    } else {
        // A WORD, or from index 0x7FFF on WORD 0x7FFF and a DWORD; the top bit marks a class.
        const bool big = tag == 0x7FFF;
        const uint32_t word = big ? in.DWord() : tag;
        const uint32_t classBit = big ? 0x80000000u : 0x8000u;
        const bool classTag = (word & classBit) != 0;
        const uint32_t index = word & ~classBit;
        if (index == 0 || index >= c->index.size())
            throw DocumentFormatError("まだ現れていないデータを参照しています。");
        // Every object of a document is owned once: a reference back to one is damage.
        if (!classTag)
            throw DocumentFormatError(std::string(what) + "の位置に、前に現れたデータへの参照があります。");
        const platform::ClassInfo* info = c->index[index];
        if (!info) throw DocumentFormatError("データの種類の参照が正しくありません。");
        if (info != &expected) throw DocumentFormatError(wrongKind);
    }
    c->index.push_back(nullptr); // the object's own index
}

} // namespace document_detail

namespace {

// A reason for an error the archive raised while writing.
std::string ReasonOf(const platform::ArchiveError& e)
{
    if (dynamic_cast<const document_detail::DocumentFormatError*>(&e)) return e.what();
    return "文書を書き出せませんでした。";
}

} // namespace

std::string StoreDocumentBytes(const CLocusManeger& manager)
{
    RegisterDocumentClasses();
    platform::Archive ar;
    ar.WriteObject(&manager);
    return ar.Bytes();
}

std::unique_ptr<CLocusManeger> ReadDocumentBytes(std::string_view bytes, std::string& reason)
{
    RegisterDocumentClasses();
    reason.clear();
    try {
        platform::Archive ar(bytes);
        ReadContext context;
        context.ar = &ar;
        context.bytes = bytes;
        const ScopedRead scope(context);
        try {
            return document_detail::ReadOwnedObject<CLocusManeger>(ar, "文書のデータ");
        } catch (const document_detail::DocumentFormatError& e) {
            reason = e.what();
        } catch (const platform::ArchiveError&) {
            // Tags and strings were checked before the archive read them, so what
            // is left is a value that needs more bytes (8 at most) than remain.
            reason = ar.Remaining() < sizeof(double) ? kTruncated : kDamaged;
        }
    } catch (const std::bad_alloc&) {
        reason = "ファイルを読み込むためのメモリが足りません。";
    } catch (const std::exception&) {
        reason = kDamaged;
    }
    return nullptr;
}

bool SaveDocument(const CLocusManeger& manager, const std::string& path)
{
    std::string bytes;
    try {
        bytes = StoreDocumentBytes(manager);
    } catch (const platform::ArchiveError& e) {
        // Nothing is written that could not be opened again.
        platform::ShowMessage(platform::Format("ファイル「%s」を保存できませんでした。\n%s", path.c_str(),
                                               ReasonOf(e).c_str()));
        return false;
    } catch (const std::exception&) {
        platform::ShowMessage(platform::Format("ファイル「%s」を保存できませんでした。\n%s", path.c_str(),
                                               "文書を書き出すためのメモリが足りません。"));
        return false;
    }
    // The new file is renamed over the old one, which would replace a file the
    // user made read-only, or a device or pipe of that name, without asking.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 &&
        (!S_ISREG(st.st_mode) || ::access(path.c_str(), W_OK) != 0)) {
        platform::ShowMessage(platform::Format(
            "ファイル「%s」を保存できませんでした。\n書き込みが許されていないファイルです。", path.c_str()));
        return false;
    }
    if (!platform::AtomicWriteFile(path, bytes)) {
        platform::ShowMessage(platform::Format(
            "ファイル「%s」を保存できませんでした。\n書き込みできる場所か、空き容量を確かめてください。",
            path.c_str()));
        return false;
    }
    return true;
}

std::unique_ptr<CLocusManeger> LoadDocument(const std::string& path)
{
    std::string bytes;
    if (!platform::ReadRegularFile(path, bytes)) {
        platform::ShowMessage(platform::Format("ファイル「%s」を開けません。", path.c_str()));
        return nullptr;
    }
    std::string reason;
    std::unique_ptr<CLocusManeger> manager = ReadDocumentBytes(bytes, reason);
    if (!manager) {
        platform::ShowMessage(platform::Format(
            "ファイル「%s」は読み込めません。\n%s", path.c_str(), reason.c_str()));
    }
    return manager;
}
