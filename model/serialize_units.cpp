// Storing and loading of the vehicle units, their outlines and their loads.
// A unit's follower is nested inside it, between its loads and its points.
#include <memory>
#include <string>

#include "geometry/lists.h"
#include "model/bone_run_state.h"
#include "model/center_bone.h"
#include "model/document_file.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "platform/archive.h"
#include "platform/numbers.h"

using document_detail::CheckCount;
using document_detail::DocumentFormatError;
using document_detail::ReadOwnedObject;

namespace {

// A stored load: its class tag (a word once the class is known) and 48 bytes.
constexpr size_t kMinLoadBytes = 2 + 48;

// Units read so far in the chain being loaded: the chain nests one unit in the
// other, so its length is also the reader's recursion depth.
thread_local int t_unitsInChain = 0;

class ChainDepth {
public:
    ChainDepth()
    {
        if (++t_unitsInChain > kMaxDocumentUnits) {
            --t_unitsInChain;
            throw DocumentFormatError(platform::Format(
                "車両の連結が%d台を超えています。", kMaxDocumentUnits));
        }
    }
    ~ChainDepth() { --t_unitsInChain; }
    ChainDepth(const ChainDepth&) = delete;
    ChainDepth& operator=(const ChainDepth&) = delete;
    int Position() const { return t_unitsInChain; }
};

void ReadLineImages(platform::Archive& ar, CDLineList& list)
{
    const uint32_t n = ar.ReadCount();
    CheckCount(ar, n, kElementImageSize, "取り込んだ外形の線");
    list.reserve(list.size() + n);
    for (uint32_t i = 0; i < n; ++i) list.push_back(ReadLineImage(ar));
}

void ReadArcImages(platform::Archive& ar, CDArcList& list)
{
    const uint32_t n = ar.ReadCount();
    CheckCount(ar, n, kElementImageSize, "取り込んだ外形の円弧");
    list.reserve(list.size() + n);
    for (uint32_t i = 0; i < n; ++i) list.push_back(ReadArcImage(ar));
}

} // namespace

void CCenterBone::Serialize(platform::Archive& ar)
{
    // Counted both ways: a chain the reader would refuse is never written.
    const ChainDepth depth;
    if (ar.IsStoring()) {
        // A wheelbase the run refuses is stored as it is, so it can be corrected later.
        ar.WriteInt(m_nCadColor);
        ar.WriteInt(m_nIndex);
        ar.WriteDouble(m_dWheelbase);
        ar.WriteDouble(m_dSteer);
        ar.WriteDouble(m_dHeading);
        ar.WriteDouble(m_dSpare1);
        ar.WriteDouble(m_dSpare2);
        ar.WriteDouble(m_dSpare3);
        ar.WriteDouble(m_dSpare5);
        ar.WriteDouble(m_dSpare4);
        ar.WriteInt(static_cast<int32_t>(m_crColor));
        if (!m_pOutBone) throw DocumentFormatError("車両に外形がありません。");
        ar.WriteObject(m_pOutBone.get());
        // The follower flag follows the chain itself, so the file always holds
        // the unit the flag announces.
        ar.WriteInt(m_pNext ? 1 : 0);
        ar.WriteInt(m_bPoleTrailer);
        ar.WriteInt(m_bDolly);
        ar.WriteInt(m_nFollowMethod);
        ar.WriteInt(static_cast<int32_t>(m_luggage.size()));
        for (const auto& load : m_luggage) ar.WriteObject(load.get());
        if (m_pNext) ar.WriteObject(m_pNext.get());
        m_vRunDirection.Serialize(ar);
        m_vSpare.Serialize(ar);
        m_ptFront.Serialize(ar);
        m_ptRear.Serialize(ar);
        m_ptCouplingPoint.Serialize(ar);
        m_ptCouplingOffset.Serialize(ar);
        m_ptPolePivot.Serialize(ar);
        m_ptPolePivotOffset.Serialize(ar);
        m_ptPrevFront.Serialize(ar);
        m_ptSpare.Serialize(ar);
        PropagatePoleFlag();
        return;
    }

    const uint32_t schema = ar.GetObjectSchema();
    DeleteMembers();
    m_nCadColor = ar.ReadInt();
    m_nIndex = ar.ReadInt();
    // A wheelbase of 0 or less still opens; only the run refuses it.
    m_dWheelbase = ar.ReadDouble();
    m_dSteer = ar.ReadDouble();
    m_dHeading = ar.ReadDouble();
    m_dSpare1 = ar.ReadDouble();
    m_dSpare2 = ar.ReadDouble();
    m_dSpare3 = ar.ReadDouble();
    m_dSpare5 = ar.ReadDouble();
    m_dSpare4 = ar.ReadDouble();
    m_crColor = static_cast<platform::Color>(ar.ReadInt());
    m_pOutBone = ReadOwnedObject<COutBone>(ar, "車両の外形");
    CreateMembers(false);
    const int32_t hasFollower = ar.ReadInt();
    // Items an older schema lacks keep the values of a new unit.
    m_bPoleTrailer = schema >= 2 ? ar.ReadInt() : 0;
    if (schema >= 3) {
        m_bDolly = ar.ReadInt();
        m_nFollowMethod = ar.ReadInt();
    } else {
        m_bDolly = 0;
        m_nFollowMethod = FOLLOW_ORIGINAL;
    }
    if (schema >= 4) {
        const int32_t m = ar.ReadInt();
        CheckCount(ar, m, kMinLoadBytes, "積荷");
        m_luggage.reserve(static_cast<size_t>(m));
        for (int32_t i = 0; i < m; ++i) {
            std::unique_ptr<CLuggage> load = ReadOwnedObject<CLuggage>(ar, "積荷");
            load->CreateTraceList();
            m_luggage.push_back(std::move(load));
        }
    }
    if (hasFollower != 0) {
        m_pNext = ReadOwnedObject<CCenterBone>(ar, "後続の車両");
        m_bHasFollower = 1;
    } else {
        m_bHasFollower = 0;
    }
    m_vRunDirection.Serialize(ar);
    m_vSpare.Serialize(ar);
    m_ptFront.Serialize(ar);
    m_ptRear.Serialize(ar);
    m_ptCouplingPoint.Serialize(ar);
    m_ptCouplingOffset.Serialize(ar);
    if (schema >= 2) {
        m_ptPolePivot.Serialize(ar);
        m_ptPolePivotOffset.Serialize(ar);
    } else {
        m_ptPolePivot = CDPoint();
        m_ptPolePivotOffset = CDPoint();
    }
    m_ptPrevFront.Serialize(ar);
    m_ptSpare.Serialize(ar);
    PropagatePoleFlag();
}

void COutBone::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteDouble(m_dTrack);
        ar.WriteDouble(m_dFrontOverhang);
        ar.WriteDouble(m_dRearOverhang);
        ar.WriteDouble(m_dLeftOverhang);
        ar.WriteDouble(m_dRightOverhang);
        ar.WriteInt(m_nAxleLineMode);
        ar.WriteInt(m_bImported);
        // An outline whose members were never made stores empty lists.
        CDLineList noLines;
        CDArcList noArcs;
        CDRect noRect;
        (m_pImportLines ? *m_pImportLines : noLines).Serialize(ar);
        (m_pImportArcs ? *m_pImportArcs : noArcs).Serialize(ar);
        (m_pImportRect ? *m_pImportRect : noRect).Serialize(ar);
        return;
    }

    const uint32_t schema = ar.GetObjectSchema();
    DeleteMembers();
    m_dTrack = ar.ReadDouble();
    m_dFrontOverhang = ar.ReadDouble();
    m_dRearOverhang = ar.ReadDouble();
    m_dLeftOverhang = ar.ReadDouble();
    m_dRightOverhang = ar.ReadDouble();
    m_nAxleLineMode = ar.ReadInt();
    m_bImported = schema >= 2 ? ar.ReadInt() : 0;
    if (m_bImported != 0) {
        m_dTrack = 0.0;
        m_dFrontOverhang = 0.0;
        m_dRearOverhang = 0.0;
        m_dLeftOverhang = 0.0;
        m_dRightOverhang = 0.0;
    }
    CreateMembers();
    if (schema >= 2) {
        ReadLineImages(ar, *m_pImportLines);
        ReadArcImages(ar, *m_pImportArcs);
        m_pImportRect->Serialize(ar);
    }
}

void CLuggage::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(m_nLoadPoint);
        ar.WriteInt(m_nVehiclePoint);
        ar.WriteDouble(m_ptSize.x);
        ar.WriteDouble(m_ptSize.y);
        ar.WriteDouble(m_ptOffset.x);
        ar.WriteDouble(m_ptOffset.y);
        ar.WriteInt(m_nCadColor);
        ar.WriteInt(static_cast<int32_t>(m_crColor));
        return;
    }
    (void)ar.GetObjectSchema(); // one schema so far: nothing depends on it
    m_nLoadPoint = ar.ReadInt();
    m_nVehiclePoint = ar.ReadInt();
    m_ptSize.x = ar.ReadDouble();
    m_ptSize.y = ar.ReadDouble();
    m_ptOffset.x = ar.ReadDouble();
    m_ptOffset.y = ar.ReadDouble();
    m_nCadColor = ar.ReadInt();
    m_crColor = static_cast<platform::Color>(ar.ReadInt());
}
