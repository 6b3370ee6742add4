// The vehicle size page's preview picture of one unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/car_size_data.h"
#include "model/center_bone.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "picture_call_log.h"

namespace {

constexpr platform::Color kBlue = platform::MakeRGB(0, 0, 255);

// Runs the preview against a recorder and returns its calls as text, so a comparison covers the
// drawing order as well as the coordinates.
std::vector<std::string> Draw(CCarSizeData& d, bool tilted = false, int cw = 300, int ch = 400)
{
    PictureCallLog log;
    d.DrawPreview(log, cw, ch, tilted);
    return log.calls;
}

void SetDims(CCarSizeData& d, double w, double a, double uf, double ub, double ul, double ur)
{
    d.m_dTrack = w;
    d.m_dWheelbase = a;
    d.m_dFrontOverhang = uf;
    d.m_dRearOverhang = ub;
    d.m_dLeftOverhang = ul;
    d.m_dRightOverhang = ur;
}

TEST(CarSizePreview, LargeBusFillsTheControl)
{
    CCarSizeData d;
    SetDims(d, 1.9, 6.5, 1.5, 4.0, 0.3, 0.3);
    d.m_crColor = kBlue;
    // The window spans 100 units per metre and the shape uses 90, which leaves a margin: 1.9 + 0.3
    // + 0.3 = 2.5 gives 250 and 6.5 + 1.5 + 4.0 = 12 gives 1200. The middle between -4 m and 8 m
    // is 2 m, hence the origin at 200. Coordinates are cut toward zero, so 0.95 * 90 = 85.5
    // becomes 85. The log writes colours blue first, so blue reads FF0000.
    const std::vector<std::string> want = {
        "MapMode 7", "WindowExt 250 1200", "WindowOrg 0 200", "ViewportExt 300 -400", "ViewportOrg 150 200",
        "Pen 0 0 FF0000",
        "MoveTo 85 0", "LineTo -85 0",           // rear axle
        "MoveTo 85 585", "LineTo -85 585",       // front axle
        "MoveTo 112 720", "LineTo -112 720",     // front edge
        "MoveTo -112 720", "LineTo -112 -360",   // left side
        "MoveTo 112 720", "LineTo 112 -360",     // right side
        "MoveTo 112 -360", "LineTo -112 -360",   // rear edge
        "Pen 0 0 0000FF", "Ellipse -12 12 12 -12", // coupling at the rear axle; no king pin on a head
    };
    EXPECT_EQ(Draw(d), want);
}

struct AxleModeCase {
    int mode;
    size_t lines;
};

TEST(CarSizePreview, AxleModeChoosesTheAxleLines)
{
    // Four edges are drawn in each mode, plus no axle line in mode 0, one in mode 1 and two in
    // mode 2.
    for (const AxleModeCase c : {AxleModeCase{0, 4}, AxleModeCase{1, 5}, AxleModeCase{2, 6}}) {
        CCarSizeData d;
        SetDims(d, 1.9, 6.5, 1.5, 4.0, 0.3, 0.3);
        d.m_nAxleLineMode = c.mode;
        size_t moves = 0;
        for (const std::string& s : Draw(d)) moves += s.rfind("MoveTo", 0) == 0;
        EXPECT_EQ(moves, c.lines) << "mode " << c.mode;
    }
}

TEST(CarSizePreview, DollyShowsItsTriangleInEveryMode)
{
    for (int mode : {0, 1, 2}) {
        CCarSizeData d;
        SetDims(d, 2.0, 3.0, 0.5, 0.5, 0.2, 0.2);
        d.m_bDolly = 1;
        d.m_nIndex = 1;
        d.m_nAxleLineMode = mode;
        d.m_ptCouplingOffset = CDPoint(0.0, -0.5);
        // A dolly's overhangs are left out: track 2.0 and wheelbase 3.0 alone give 200 by 300. The
        // triangle's tip lies at 3.0 * 90 = 270, and the marks have radius 0.05 * 200 = 10.
        const std::vector<std::string> want = {
            "MapMode 7", "WindowExt 200 300", "WindowOrg 0 150", "ViewportExt 300 -400", "ViewportOrg 150 200",
            "Pen 0 0 000000",
            "MoveTo 0 270", "LineTo -90 0", "MoveTo 0 270", "LineTo 90 0", "MoveTo 90 0", "LineTo -90 0",
            "Pen 0 0 0000FF", "Ellipse -10 -35 10 -55", // coupling below the axle
            "Pen 0 0 00FF00", "Ellipse -10 280 10 260", // drawbar eye
        };
        EXPECT_EQ(Draw(d), want) << "mode " << mode;
    }
}

TEST(CarSizePreview, PoleChainMarks)
{
    // The tractor shows the pole pivot at the middle of its rear edge.
    CCarSizeData head;
    SetDims(head, 2.0, 4.0, 1.0, 2.0, 0.0, 0.0);
    head.m_bInPoleChain = 1;
    std::vector<std::string> calls = Draw(head);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "Pen 0 0 00FF00");
    EXPECT_EQ(calls.back(), "Ellipse -10 -170 10 -190"); // r = 0.05 * 200 at (0, -180)

    // The trailer part shows the pole ahead of its front edge, dashed black.
    CCarSizeData part;
    SetDims(part, 2.0, 4.0, 1.0, 2.0, 0.0, 0.0);
    part.m_bInPoleChain = 1;
    part.m_nIndex = 2;
    part.m_nAxleLineMode = 0;
    calls = Draw(part);
    auto dash = std::find(calls.begin(), calls.end(), "Pen 1 0 000000");
    ASSERT_NE(dash, calls.end());
    // The front edge is 4 + 1 = 5 m ahead of the rear axle, so the pole starts at 5 * 90 = 450 and
    // ends 7 * 90 = 630 further on.
    EXPECT_EQ(*(dash + 1), "MoveTo 0 450");
    EXPECT_EQ(*(dash + 2), "LineTo 0 1080"); // the length of the side, 7 m
    EXPECT_EQ(calls[1], "WindowExt 200 1400"); // the pole widens the extents
}

TEST(CarSizePreview, TiltTurnsThePictureByTenDegrees)
{
    CCarSizeData d;
    SetDims(d, 2.0, 4.0, 1.0, 1.0, 0.0, 0.0);
    d.m_nAxleLineMode = 1;
    const std::vector<std::string> calls = Draw(d, true);
    // The rear axle's right end (1, 0) turned counter-clockwise: (0.985, 0.174) m.
    ASSERT_GE(calls.size(), 8u);
    // Five mapping calls and the pen come first, so index 6 is the first MoveTo. 0.985 * 90 = 88.6
    // and 0.174 * 90 = 15.6 are cut to 88 and 15.
    EXPECT_EQ(calls[6], "MoveTo 88 15");
    EXPECT_EQ(calls[7], "LineTo -88 -15");
}

TEST(CarSizePreview, LoadsAreFittedOntoTheUnitAsBuilt)
{
    CCenterBone unit;
    unit.CreateMembers(true);
    unit.m_pOutBone->BuildOutline();
    CLuggage* load = unit.AddLuggage();
    load->m_ptSize = CDPoint(4.0, 1.0); // wider than the buffer's unit
    load->m_crColor = platform::MakeRGB(0, 128, 0);
    CCarSizeData* d = unit.m_pOutBone->CreateEditPage();
    ASSERT_NE(d, nullptr);
    // Changes the buffer alone. Its width of 1.0 would give a window of 100, so the 400 below has
    // to come from the load.
    SetDims(*d, 1.0, 2.0, 0.0, 0.0, 0.0, 0.0);
    const std::vector<std::string> calls = Draw(*d);
    EXPECT_EQ(calls[1].rfind("WindowExt 400 ", 0), 0u) << calls[1]; // the load sets the width
    ASSERT_GE(calls.size(), 9u);
    // The load is drawn last: one pen and four MoveTo/LineTo pairs make nine calls.
    EXPECT_EQ(calls[calls.size() - 9], "Pen 0 0 008000");
    size_t moves = 0;
    for (size_t i = calls.size() - 8; i < calls.size(); ++i) moves += calls[i].rfind("MoveTo", 0) == 0;
    EXPECT_EQ(moves, 4u);
    unit.m_pOutBone->CloseEditPage(2);
}

TEST(CarSizePreview, ImportedShapeAtHundredInAWindowOfHundredTen)
{
    CCarSizeData d;
    d.m_bImported = 1;
    d.m_nIndex = 1;
    d.m_crColor = kBlue;
    d.m_dImportWheelbase = 5.0;
    d.m_ptImportCoupling = CDPoint(0.0, -1.0);
    *d.m_pImportRect = CDRect(-1.0, -2.0, 1.0, 6.0);
    d.m_pImportLines->AddLine({-1, -2}, {1, -2});
    d.m_pImportArcs->AddArc({0, 0}, 0.5, 0, 90);
    // An imported shape uses 100 units per metre in a window of 110: the 2 m by 8 m rectangle
    // gives 220 by 880, centred at 2 * 110 = 220. The green mark sits at the imported wheelbase, 5
    // * 100 = 500.
    const std::vector<std::string> want = {
        "MapMode 7", "WindowExt 220 880", "WindowOrg 0 220", "ViewportExt 300 -400", "ViewportOrg 150 200",
        "Pen 0 0 FF0000", "MoveTo -100 -200", "LineTo 100 -200", "Arc -50 50 50 -50 50 0 0 50",
        "Pen 0 0 0000FF", "Ellipse -10 -90 10 -110", "Pen 0 0 00FF00", "Ellipse -10 510 10 490",
    };
    EXPECT_EQ(Draw(d, true), want); // tilting has no effect on an imported shape
}

struct EmptyCase {
    const char* name;
    bool imported;
    double w, a;
    int cw, ch;
};

TEST(CarSizePreview, NothingToFitDrawsNothing)
{
    // A track of 2 without a length is not enough to draw, and a control of 0 by 0 stops even a
    // valid unit. The log must stay empty, so the check has to come before the first mapping call.
    const EmptyCase cases[] = {
        {"AllDimensionsZero", false, 0, 0, 300, 400},
        {"NoLengthAtAll", false, 2, 0, 300, 400},
        {"ImportedWithoutExtent", true, 0, 0, 300, 400},
        {"EmptyControl", false, 2, 4, 0, 0},
    };
    for (const EmptyCase& c : cases) {
        CCarSizeData d;
        SetDims(d, c.w, c.a, 0, 0, 0, 0);
        d.m_bImported = c.imported;
        EXPECT_TRUE(Draw(d, false, c.cw, c.ch).empty()) << c.name;
    }
}

} // namespace
