// Rebuilding everything of a case that the document does not store.
#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "model/simple_turn.h"

void CLocusManeger::RecalcAll()
{
    if (m_pCar) {
        // Outline lines and follow routines are not stored.
        m_pCar->RebuildOutlines();
        m_pCar->SetFollowMethod(m_pCar->GetFollowMethod());
    }

    // A value the pages would never accept (a damaged or hand-made document)
    // gets its message and is not run; the document still opens so that the
    // value can be corrected in the conditions.
    if (!ValidateConditions())
        return;
    if (m_nLocusMode == LOCUS_ROAD && !ValidateRoad())
        return;

    if (m_nLocusMode == LOCUS_SIMPLE_TURN) {
        SimpleTurnParams params;
        params.m_dHeading = m_dHeading;
        params.m_dConvergeAngle = m_dConvergeAngle;
        params.m_dDivergeAngle = m_dDivergeAngle;
        params.m_dArcAngle = m_dArcAngle;
        params.m_dRadius = m_dRadius; // Ro, as stored
        params.m_dStraightBefore = m_dStraightBefore;
        params.m_dStraightAfter = m_dStraightAfter;
        params.m_dStartX = m_ptStart.x;
        params.m_dStartY = m_ptStart.y;
        params.m_nRadiusKind = m_nRadiusKind;
        params.m_nStartMethod = m_nStartMethod;
        params.m_nEndMethod = m_nEndMethod;
        MakeSimpleTurnPath(&params);
    }

    if (!MakeRoadMetafile())
        return;
    Calculate();
    MakeLocusMetafile();
    if (LoadBackgroundDxf(false))
        MakeBackgroundMetafile();
}
