/*
 * Compares two documents with exact equality, walking from the manager's settings and road points
 * down the chain of units to the outline and loads of each unit. ExpectSameDocument is the way in;
 * it hands the head units to ExpectSameChain, which calls the outline and load helpers pair by
 * pair. A mismatch in a plain value is recorded and the walk goes on, while a null member or a
 * differing size stops the helper that finds it, because the code after it dereferences or
 * indexes. Results of a run, such as traces and the computed flag, are not compared.
 */
#pragma once
// Field-by-field comparison of everything a document stores.
#include <gtest/gtest.h>

#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "model/luggage.h"
#include "model/out_bone.h"

namespace doctest_compare {

// Equality is exact, not near: coordinates are stored as binary doubles, so a round trip has no
// rounding to forgive. A NaN on both sides still counts as a difference.
inline void ExpectSamePoint(const CDPoint& a, const CDPoint& b, const char* what)
{
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
}

inline void ExpectSameOutline(const COutBone& a, const COutBone& b)
{
    EXPECT_EQ(a.m_dTrack, b.m_dTrack);
    EXPECT_EQ(a.m_dFrontOverhang, b.m_dFrontOverhang);
    EXPECT_EQ(a.m_dRearOverhang, b.m_dRearOverhang);
    EXPECT_EQ(a.m_dLeftOverhang, b.m_dLeftOverhang);
    EXPECT_EQ(a.m_dRightOverhang, b.m_dRightOverhang);
    EXPECT_EQ(a.m_nAxleLineMode, b.m_nAxleLineMode);
    EXPECT_EQ(a.m_bImported, b.m_bImported);
    // A fatal assertion leaves this function alone; ExpectSameChain then carries on with the loads
    // of the same unit.
    ASSERT_TRUE(a.m_pImportLines && b.m_pImportLines);
    // Both lists are indexed with one counter bounded by the first, so equal sizes must hold
    // before the loop.
    ASSERT_EQ(a.m_pImportLines->size(), b.m_pImportLines->size());
    for (size_t i = 0; i < a.m_pImportLines->size(); ++i) {
        const CDLine& la = (*a.m_pImportLines)[i];
        const CDLine& lb = (*b.m_pImportLines)[i];
        ExpectSamePoint(la.p1, lb.p1, "imported line p1");
        ExpectSamePoint(la.p2, lb.p2, "imported line p2");
        EXPECT_EQ(la.nTag1, lb.nTag1);
        EXPECT_EQ(la.nTag2, lb.nTag2);
    }
    ASSERT_TRUE(a.m_pImportArcs && b.m_pImportArcs);
    ASSERT_EQ(a.m_pImportArcs->size(), b.m_pImportArcs->size());
    for (size_t i = 0; i < a.m_pImportArcs->size(); ++i)
        EXPECT_TRUE((*a.m_pImportArcs)[i] == (*b.m_pImportArcs)[i]) << "imported arc " << i;
    ASSERT_TRUE(a.m_pImportRect && b.m_pImportRect);
    ExpectSamePoint(a.m_pImportRect->pt1, b.m_pImportRect->pt1, "imported extents pt1");
    ExpectSamePoint(a.m_pImportRect->pt2, b.m_pImportRect->pt2, "imported extents pt2");
}

inline void ExpectSameLoad(const CLuggage& a, const CLuggage& b)
{
    EXPECT_EQ(a.m_nLoadPoint, b.m_nLoadPoint);
    EXPECT_EQ(a.m_nVehiclePoint, b.m_nVehiclePoint);
    ExpectSamePoint(a.m_ptSize, b.m_ptSize, "load size");
    ExpectSamePoint(a.m_ptOffset, b.m_ptOffset, "load offset");
    EXPECT_EQ(a.m_nCadColor, b.m_nCadColor);
    EXPECT_EQ(a.m_crColor, b.m_crColor);
}

// Both parameters are local copies of the pointers, so advancing them leaves the documents
// untouched. Two null heads count as equal chains.
inline void ExpectSameChain(const CCenterBone* a, const CCenterBone* b)
{
    int n = 0;
    for (; a && b; a = a->GetNext(), b = b->GetNext(), ++n) {
        // The trace adds the unit number, counted from 0, to failures inside the nested helpers
        // too.
        SCOPED_TRACE(testing::Message() << "unit " << n);
        EXPECT_EQ(a->m_nCadColor, b->m_nCadColor);
        EXPECT_EQ(a->m_nIndex, b->m_nIndex);
        EXPECT_EQ(a->m_dWheelbase, b->m_dWheelbase);
        EXPECT_EQ(a->m_dSteer, b->m_dSteer);
        EXPECT_EQ(a->m_dHeading, b->m_dHeading);
        EXPECT_EQ(a->m_dSpare1, b->m_dSpare1);
        EXPECT_EQ(a->m_dSpare2, b->m_dSpare2);
        EXPECT_EQ(a->m_dSpare3, b->m_dSpare3);
        EXPECT_EQ(a->m_dSpare4, b->m_dSpare4);
        EXPECT_EQ(a->m_dSpare5, b->m_dSpare5);
        EXPECT_EQ(a->m_crColor, b->m_crColor);
        EXPECT_EQ(a->m_bHasFollower, b->m_bHasFollower);
        EXPECT_EQ(a->m_bPoleTrailer, b->m_bPoleTrailer);
        // This flag is not a stored item; the reader sets it from the pole trailer flag, so a
        // document built by hand must have it propagated before it is compared.
        EXPECT_EQ(a->m_bInPoleChain, b->m_bInPoleChain);
        EXPECT_EQ(a->m_bDolly, b->m_bDolly);
        EXPECT_EQ(a->m_nFollowMethod, b->m_nFollowMethod);
        ExpectSamePoint(a->m_vRunDirection, b->m_vRunDirection, "run direction");
        ExpectSamePoint(a->m_vSpare, b->m_vSpare, "spare vector");
        ExpectSamePoint(a->m_ptFront, b->m_ptFront, "front");
        ExpectSamePoint(a->m_ptRear, b->m_ptRear, "rear");
        ExpectSamePoint(a->m_ptCouplingPoint, b->m_ptCouplingPoint, "coupling point");
        ExpectSamePoint(a->m_ptCouplingOffset, b->m_ptCouplingOffset, "coupling offset");
        ExpectSamePoint(a->m_ptPolePivot, b->m_ptPolePivot, "pole pivot");
        ExpectSamePoint(a->m_ptPolePivotOffset, b->m_ptPolePivotOffset, "pole pivot offset");
        ExpectSamePoint(a->m_ptPrevFront, b->m_ptPrevFront, "previous front");
        ExpectSamePoint(a->m_ptSpare, b->m_ptSpare, "spare point");
        ASSERT_TRUE(a->m_pOutBone && b->m_pOutBone);
        ExpectSameOutline(*a->m_pOutBone, *b->m_pOutBone);
        ASSERT_EQ(a->m_luggage.size(), b->m_luggage.size());
        for (size_t i = 0; i < a->m_luggage.size(); ++i) ExpectSameLoad(*a->m_luggage[i], *b->m_luggage[i]);
    }
    // The loop ends when at least one pointer is null. With 2 units against 3, a is null and b is
    // not, so this fails.
    EXPECT_EQ(a == nullptr, b == nullptr) << "chains of different length";
}

inline void ExpectSameDocument(const CLocusManeger& a, const CLocusManeger& b)
{
    EXPECT_EQ(a.m_strRoadDxfPath, b.m_strRoadDxfPath);
    EXPECT_EQ(a.m_strBackDxfPath, b.m_strBackDxfPath);
    EXPECT_EQ(a.m_dDrawStep, b.m_dDrawStep);
    EXPECT_EQ(a.m_dRadius, b.m_dRadius);
    EXPECT_EQ(a.m_dSense, b.m_dSense);
    EXPECT_EQ(a.m_dConvergeAngle, b.m_dConvergeAngle);
    EXPECT_EQ(a.m_dDivergeAngle, b.m_dDivergeAngle);
    EXPECT_EQ(a.m_dArcAngle, b.m_dArcAngle);
    EXPECT_EQ(a.m_dStraightBefore, b.m_dStraightBefore);
    EXPECT_EQ(a.m_dStraightAfter, b.m_dStraightAfter);
    EXPECT_EQ(a.m_dHeading, b.m_dHeading);
    EXPECT_EQ(a.m_nLocusMode, b.m_nLocusMode);
    EXPECT_EQ(a.m_bShowSteerIncrements, b.m_bShowSteerIncrements);
    EXPECT_EQ(a.m_bDrawAxleLines, b.m_bDrawAxleLines);
    EXPECT_EQ(a.m_bCalcRequiredWidth, b.m_bCalcRequiredWidth);
    EXPECT_EQ(a.m_bShowArrows, b.m_bShowArrows);
    EXPECT_EQ(a.m_nStartMethod, b.m_nStartMethod);
    EXPECT_EQ(a.m_nEndMethod, b.m_nEndMethod);
    EXPECT_EQ(a.m_bWatchPoleAngle, b.m_bWatchPoleAngle);
    EXPECT_EQ(a.m_bDrawRadiusCircles, b.m_bDrawRadiusCircles);
    EXPECT_EQ(a.m_dSearchRange, b.m_dSearchRange);
    EXPECT_EQ(a.m_nRadiusKind, b.m_nRadiusKind);
    EXPECT_EQ(a.m_bAutoStraights, b.m_bAutoStraights);
    ExpectSamePoint(a.m_ptStart, b.m_ptStart, "simple-turn start");
    ASSERT_EQ(a.RoadPointCount(), b.RoadPointCount());
    for (int i = 0; i < a.RoadPointCount(); ++i) {
        ExpectSamePoint((*a.m_pRoadPoints)[i]->m_pt, (*b.m_pRoadPoints)[i]->m_pt, "road point");
        // The radius travels through the file as decimal text, so exact equality holds for values
        // that the text can carry, such as 42.125.
        EXPECT_EQ((*a.m_pRoadPoints)[i]->m_dRadius, (*b.m_pRoadPoints)[i]->m_dRadius) << "road point " << i;
    }
    ExpectSameChain(a.m_pCar.get(), b.m_pCar.get());
}

} // namespace doctest_compare
