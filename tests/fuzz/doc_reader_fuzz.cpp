// Feeds arbitrary bytes to the document reader. Beyond "no crash, no leak" it
// checks that an accepted document can be written and opened again, and that
// after one pass writing is a fixed point. (One pass may change a road radius:
// the radius is stored as "%lf" text, so a value the file spelled as "1e999"
// is read as infinity, written as "inf" and read again as 0.)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "model/document_file.h"
#include "model/locus_maneger.h"

namespace {

std::string StoreReadBack(const std::string& bytes)
{
    std::string reason;
    auto manager = ReadDocumentBytes(bytes, reason);
    if (!manager) {
        std::fprintf(stderr, "a stored document was refused: %s\n", reason.c_str());
        __builtin_trap();
    }
    return StoreDocumentBytes(*manager);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string reason;
    auto manager = ReadDocumentBytes(
        std::string_view(reinterpret_cast<const char*>(data), size), reason);
    if (!manager) {
        if (reason.empty()) {
            std::fprintf(stderr, "refused without a reason\n");
            __builtin_trap();
        }
        return 0;
    }
    const std::string once = StoreReadBack(StoreDocumentBytes(*manager));
    if (StoreReadBack(once) != once) {
        std::fprintf(stderr, "writing a read document does not settle\n");
        __builtin_trap();
    }
    return 0;
}
