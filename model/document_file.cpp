// Reading and writing whole document files.
#include "model/document_file.h"

#include <exception>
#include <new>
#include <utility>

#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/user_services.h"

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

} // namespace document_detail

namespace {

// The archive's own errors in the words the user reads.
std::string ReasonOf(const platform::ArchiveError& e)
{
    if (dynamic_cast<const document_detail::DocumentFormatError*>(&e)) return e.what();
    const std::string text = e.what();
    static const std::pair<const char*, const char*> kReasons[] = {
        {"ends too early", "ファイルが途中で終わっています。"},
        {"class name in the file", "データの種類の名前が壊れています。"},
        {"longer than the file", "文字列の長さがファイルの残りを超えています。"},
        {"unknown class", "この文書にはないデータの種類が含まれています。"},
        {"refers back", "データの参照が正しくありません。"},
        {"names an object where a class", "データの種類の参照が正しくありません。"},
        {"does not hold", "まだ現れていないデータを参照しています。"},
        {"nest too deeply", "データの入れ子が深すぎます。"},
        {"damaged length", "文字列の長さが壊れています。"},
        {"cannot read", "このプログラムでは読めない版のデータです。"},
    };
    for (const auto& [key, reason] : kReasons) {
        if (text.find(key) != std::string::npos) return reason;
    }
    return "ファイルの内容が正しくありません。";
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
        std::unique_ptr<CLocusManeger> manager =
            document_detail::ReadOwnedObject<CLocusManeger>(ar, "文書のデータ");
        return manager;
    } catch (const platform::ArchiveError& e) {
        reason = ReasonOf(e);
    } catch (const std::bad_alloc&) {
        reason = "ファイルを読み込むためのメモリが足りません。";
    } catch (const std::exception&) {
        reason = "ファイルの内容が正しくありません。";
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
