// Storing and loading of the trajectory manager: the conditions, the vehicle
// chain and the road points as texts. Results are not stored.
#include <memory>

#include "model/bone_run_state.h"
#include "model/center_bone.h"
#include "model/document_file.h"
#include "model/locus_maneger.h"
#include "model/road_path.h"
#include "platform/archive.h"

using document_detail::CheckCount;
using document_detail::CheckString;
using document_detail::ReadOwnedObject;

namespace {

// The smallest stored road point: a one-byte empty text, the alignment and two points.
constexpr size_t kMinRoadTextBytes = 1 + 4 + 16 + 16;

} // namespace

// Writes or reads the manager's record as one fixed sequence without field names, so both branches
// must keep the same order. Strings and settings come first, then the vehicle, whose own Serialize
// nests its followers, then the road points and the start position. Loading discards the old
// members first and uses the object's schema to decide which later items are present.
void CLocusManeger::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteText(m_strRoadDxfPath);
        ar.WriteText(m_strBackDxfPath);
        ar.WriteDouble(m_dDrawStep);
        ar.WriteDouble(m_dRadius);
        ar.WriteDouble(m_dSense);
        ar.WriteDouble(m_dConvergeAngle);
        ar.WriteDouble(m_dDivergeAngle);
        ar.WriteDouble(m_dArcAngle);
        ar.WriteDouble(m_dStraightBefore);
        ar.WriteDouble(m_dStraightAfter);
        ar.WriteDouble(m_dHeading);
        ar.WriteInt(m_nLocusMode);
        ar.WriteInt(m_bShowSteerIncrements);
        ar.WriteInt(m_bDrawAxleLines);
        ar.WriteInt(m_bCalcRequiredWidth);
        ar.WriteInt(m_bShowArrows);
        ar.WriteInt(m_nStartMethod);
        ar.WriteInt(m_nEndMethod);
        ar.WriteInt(m_bWatchPoleAngle);
        ar.WriteInt(m_bDrawRadiusCircles);
        ar.WriteDouble(m_dSearchRange);
        if (!m_pCar) throw document_detail::DocumentFormatError("文書に車両がありません。");
        ar.WriteObject(m_pCar.get());
        // The count precedes two settings that are not part of the points; loading reads all three
        // in this order before the loop.
        const int n = RoadPointCount();
        ar.WriteInt(n);
        ar.WriteInt(m_nRadiusKind);
        ar.WriteInt(m_bAutoStraights);
        for (int i = 0; i < n; ++i) {
            const CRoadPoint* p = (*m_pRoadPoints)[i].get();
            // An empty slot is stored as a default point, so the number of texts still matches n.
            // The radius passes through "%lf" with six decimals: 12.3456789 comes back as
            // 12.345679.
            CDText text = p ? p->ToText() : CRoadPoint().ToText();
            text.Serialize(ar);
        }
        m_ptStart.Serialize(ar);
        return;
    }

    // A newer schema is read like ours.
    const uint32_t schema = ar.GetObjectSchema();
    DeleteMembers();
    // Each string is checked just before it is read, so a bad one is met before ReadText runs.
    CheckString(ar);
    m_strRoadDxfPath = ar.ReadText();
    CheckString(ar);
    m_strBackDxfPath = ar.ReadText();
    m_dDrawStep = ar.ReadDouble();
    m_dRadius = ar.ReadDouble();
    m_dSense = ar.ReadDouble();
    m_dConvergeAngle = ar.ReadDouble();
    m_dDivergeAngle = ar.ReadDouble();
    m_dArcAngle = ar.ReadDouble();
    m_dStraightBefore = ar.ReadDouble();
    m_dStraightAfter = ar.ReadDouble();
    m_dHeading = ar.ReadDouble();
    m_nLocusMode = ar.ReadInt();
    m_bShowSteerIncrements = ar.ReadInt();
    m_bDrawAxleLines = ar.ReadInt();
    m_bCalcRequiredWidth = ar.ReadInt();
    // Items an older schema lacks keep the values of a new manager.
    m_bShowArrows = schema >= 2 ? ar.ReadInt() : 1;
    // These four items arrived together: a schema 2 record goes straight on to the vehicle, and
    // reading them there would shift everything after.
    if (schema >= 3) {
        m_nStartMethod = ar.ReadInt();
        m_nEndMethod = ar.ReadInt();
        m_bWatchPoleAngle = ar.ReadInt();
        m_bDrawRadiusCircles = ar.ReadInt();
    } else {
        m_nStartMethod = 0;
        m_nEndMethod = 0;
        m_bWatchPoleAngle = 0;
        m_bDrawRadiusCircles = 0;
    }
    m_dSearchRange = schema >= 4 ? ar.ReadDouble() : 20.0;

    m_pCar = ReadOwnedObject<CCenterBone>(ar, "車両");
    // The draw step and sense were read before the vehicle existed, so they are copied into its
    // run state now.
    if (CBoneRunState* rs = m_pCar->GetRunState()) {
        rs->m_dDrawStep = m_dDrawStep;
        rs->m_dSign = m_dSense;
    }
    // The stored pole-angle watch is in force again for a pole-trailer chain.
    m_pCar->SetPoleMonitor(m_bWatchPoleAngle != 0);
    // Must come before the points are read, since the loop below fills m_pRoadPoints.
    CreateMembers(false);

    const int32_t n = ar.ReadInt();
    // Schema 4 has neither setting and gets 3 and 0; schema 5 has the first one only.
    m_nRadiusKind = schema >= 5 ? ar.ReadInt() : 3;
    m_bAutoStraights = schema >= 6 ? ar.ReadInt() : 0;
    // Comes before reserve: a negative n would become a huge size in the cast. The minimum is 37
    // bytes a point, so 1000 points need at least 37000.
    CheckCount(ar, n, kMinRoadTextBytes, "走行路の点");
    m_pRoadPoints->reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        CDText text;
        CheckString(ar); // the text comes first
        text.Serialize(ar);
        auto point = std::make_unique<CRoadPoint>();
        point->FromText(text);
        m_pRoadPoints->push_back(std::move(point));
    }
    m_ptStart.Serialize(ar);
    // Not part of the record, so it is reset rather than left over from the previous document.
    m_bDxfWithRoad = 0;
}
