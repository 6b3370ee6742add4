// The four classes a document stores: their names, schemas and creation
// functions, and their registration with the archive.
#include <memory>
#include <mutex>

#include "model/center_bone.h"
#include "model/document_file.h"
#include "model/locus_maneger.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "platform/archive.h"

namespace {

// Ties each of the four stored classes to a ClassInfo holding its name, schema number and a Create
// function that makes a default object for the archive to fill. Initializing kRegisteredAtStart
// registers them; it stands after the four ClassInfo objects because initialization within one
// source file follows definition order. GetClassInfo and StoredClassOf hand out these same
// objects.
template <class T>
std::unique_ptr<platform::Serializable> Create()
{
    return std::make_unique<T>();
}

// The versionable bit lets files of older schemas load.
const platform::ClassInfo kManagerClass{"CLocusManeger", platform::VERSIONABLE_SCHEMA | 6,
                                        &Create<CLocusManeger>};
// The number is the highest schema the class's Serialize tests for, here 4 for the loads. A newly
// stored item needs a higher number and a matching test on loading.
const platform::ClassInfo kUnitClass{"CCenterBone", platform::VERSIONABLE_SCHEMA | 4,
                                     &Create<CCenterBone>};
const platform::ClassInfo kOutlineClass{"COutBone", platform::VERSIONABLE_SCHEMA | 2,
                                        &Create<COutBone>};
const platform::ClassInfo kLoadClass{"CLuggage", platform::VERSIONABLE_SCHEMA | 1,
                                     &Create<CLuggage>};

// Known from program start, as the framework's registration made them.
[[maybe_unused]] const bool kRegisteredAtStart = (RegisterDocumentClasses(), true);

} // namespace

void RegisterDocumentClasses()
{
    // A repeated or concurrent call registers nothing twice.
    static std::once_flag once;
    std::call_once(once, [] {
        platform::RegisterClass(kManagerClass);
        platform::RegisterClass(kUnitClass);
        platform::RegisterClass(kOutlineClass);
        platform::RegisterClass(kLoadClass);
    });
}

const platform::ClassInfo& CLocusManeger::GetClassInfo() const { return kManagerClass; }
const platform::ClassInfo& CCenterBone::GetClassInfo() const { return kUnitClass; }
const platform::ClassInfo& COutBone::GetClassInfo() const { return kOutlineClass; }
const platform::ClassInfo& CLuggage::GetClassInfo() const { return kLoadClass; }

namespace document_detail {

// The overload is picked by pointer type and the argument is never read, so no object is needed.
const platform::ClassInfo& StoredClassOf(const CLocusManeger*) { return kManagerClass; }
const platform::ClassInfo& StoredClassOf(const CCenterBone*) { return kUnitClass; }
const platform::ClassInfo& StoredClassOf(const COutBone*) { return kOutlineClass; }
const platform::ClassInfo& StoredClassOf(const CLuggage*) { return kLoadClass; }

} // namespace document_detail
