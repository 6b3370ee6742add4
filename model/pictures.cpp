// The pictures the view plays (road, paths) and the 10 m scale bar.
// Picture coordinates: 0.1 m units relative to the drawing origin, y up.
#include <cfloat>
#include <cmath>

#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "platform/numbers.h"

namespace {

constexpr double kPi = 3.141592653589793;

const platform::Pen kRoadPen{platform::PS_DASHDOT, 0, platform::MakeRGB(0, 0, 0)};
const platform::Pen kSteerPen{platform::PS_SOLID, 1, platform::MakeRGB(0, 0, 255)};
const platform::Pen kWidthPen{platform::PS_SOLID, 1, platform::MakeRGB(255, 0, 0)};
const platform::Pen kArrowPen{platform::PS_SOLID, 1, platform::MakeRGB(255, 0, 0)};
// A fresh device context's pen: what "select the previous pen again" puts back.
const platform::Pen kDefaultPen{};

// Text alignment, background mode and brush every picture starts with.
void BeginPicture(platform::DrawContext& dc)
{
    dc.SetTextAlign(platform::TA_BOTTOM);
    dc.SetBkMode(platform::BK_TRANSPARENT);
    dc.SelectBrush(platform::Brush{true});
}

CDPoint ToPicture(CDPoint p, CDPoint origin)
{
    // The origin is already in picture units, so only the point is scaled: with origin (-50, 20)
    // the point (3, 4) m becomes (80, 20).
    return CDPoint(p.x * 10.0 - origin.x, p.y * 10.0 - origin.y);
}

void DrawLines(platform::DrawContext& dc, const CDLineList& lines, CDPoint origin)
{
    for (const CDLine& line : lines)
        CDLine(ToPicture(line.p1, origin), ToPicture(line.p2, origin)).Draw(dc);
}

void DrawArcs(platform::DrawContext& dc, const CDArcList& arcs, CDPoint origin)
{
    for (const CDArc& arc : arcs)
        CDArc(ToPicture(arc.ptCenter, origin), arc.ptAngles, arc.dRadius * 10.0).Draw(dc, 1.0);
}

// Brings a bend heading into [-2pi, 2pi] by whole turns. Headings that are
// not finite have no arc.
bool ReduceHeading(double& a)
{
    if (!std::isfinite(a))
        return false;
    if (std::fabs(a) > 1.0e6)
        a = std::fmod(a, kTwoPi); // subtracting 2pi would never get there
    // The strict comparison leaves a heading of exactly 2pi as a full turn instead of making it 0;
    // 7.0 becomes about 0.717.
    while (a > kTwoPi)
        a -= kTwoPi;
    while (a < -kTwoPi)
        a += kTwoPi;
    return true;
}

} // namespace

// Empties the lists but keeps them allocated, and skips those not created yet. MakeRoadMetafile
// calls this, so steering, width and arrow results must be filled after the road picture is made
// for MakeLocusMetafile to draw them. The traces held by the units are not touched.
void CLocusManeger::ClearResults()
{
    for (CDArcList* list : {m_pWidthArcs.get(), m_pSteerArcs.get(), m_pRoadArcs.get(),
                            m_pRwCircles.get(), m_pRcCircles.get(), m_pRsCircles.get(),
                            m_pRoCircles.get(), m_pRiCircles.get()})
        if (list)
            list->RemoveAll();
    for (CDLineList* list : {m_pRoadLines.get(), m_pArrowLines.get()})
        if (list)
            list->RemoveAll();
}

void CLocusManeger::CalcExtents()
{
    CDPoint lo, hi;
    lo.SetBoth(DBL_MAX);
    hi.SetBoth(-DBL_MAX);
    bool any = false;
    if (m_nLocusMode != LOCUS_SIMPLE_TURN) {
        if (m_pRoadPoints) {
            for (const auto& point : *m_pRoadPoints) {
                if (!point)
                    continue;
                lo.UpdateMin(point->m_pt);
                hi.UpdateMax(point->m_pt);
                any = true;
            }
        }
    } else if (m_pTurnPath) {
        for (const CDPoint& p : *m_pTurnPath) {
            lo.UpdateMin(p);
            hi.UpdateMax(p);
            any = true;
        }
        // Turn path points are relative to m_ptStart, so the box is shifted once at the end. An
        // empty box is left out, as it still holds the DBL_MAX limits.
        if (any) {
            lo += m_ptStart;
            hi += m_ptStart;
        }
    }
    // With nothing to take in, the corners would stay at +-DBL_MAX and become
    // infinite when scaled; an empty case gets the margin about the origin.
    if (!any) {
        lo.SetBoth(0.0);
        hi.SetBoth(0.0);
    }
    // The whole combination's length is added on every side, in metres, before scaling. Points
    // from (0, 0) to (50, 30) with a length of 12 give the corners (-120, -120) and (620, 420).
    const double m = m_pCar ? m_pCar->GetTotalUnitLength() : 0.0;
    lo -= CDPoint(m, m);
    hi += CDPoint(m, m);
    lo.Scale(10.0);
    hi.Scale(10.0);
    // The origin is the lower left corner in picture units, so whatever lies inside the extents
    // gets picture coordinates of zero or more.
    m_ptOrigin = lo;
    m_rcExtents = CDRect(lo, hi);
}

bool CLocusManeger::MakeRoadMetafile()
{
    const CDPoint oldOrigin = m_ptOrigin;
    CalcExtents();
    ClearResults();

    if (!m_pRoadLines)
        m_pRoadLines = std::make_unique<CDLineList>();
    if (!m_pRoadArcs)
        m_pRoadArcs = std::make_unique<CDArcList>();

    if (m_nLocusMode == LOCUS_ROAD) {
        m_bBendSeen = 0;
        const int count = RoadPointCount();
        // The first and last points have no bend, so three points give a single pass with i = 1.
        for (int i = 1; i <= count - 2; ++i) {
            if (!CalcBendGeometry(i))
                continue;
            m_pRoadLines->AddLine(m_ptPrev, m_ptIP);
            m_pRoadLines->AddLine(m_ptNext, m_ptIP);
            if (m_dRadius > 0.0) {
                double a1 = m_dStartAngle;
                double a2 = m_dEndAngle;
                // A heading that is not finite drops the arc, while the two straight lines already
                // added remain.
                if (!ReduceHeading(a1) || !ReduceHeading(a2))
                    continue;
                // For the other sense the centre lies on the opposite side, so both angles get
                // half a turn and the ends swap: headings 0 and -pi/2 become an arc from 90 to 180
                // degrees.
                if (m_dSense == 1.0)
                    m_pRoadArcs->AddArc(m_ptCentre, m_dRadius, a1 * kRadToDeg, a2 * kRadToDeg);
                else
                    m_pRoadArcs->AddArc(m_ptCentre, m_dRadius, (a2 + kPi) * kRadToDeg,
                                        (a1 + kPi) * kRadToDeg);
            }
        }
        m_bBendSeen = 0;
    } else if (m_nLocusMode == LOCUS_SIMPLE_TURN) {
        if (m_pTurnPath)
            m_pRoadLines->AddPolyline(*m_pTurnPath);
        // The same shift as in CalcExtents, so the path falls inside the extents.
        m_pRoadLines->Offset(m_ptStart);
    }

    m_hRoadMetafile.reset();
    m_bRoadMetafile = 1;
    auto picture = std::make_unique<platform::Picture>();
    BeginPicture(*picture);
    picture->SelectPen(kRoadPen);
    DrawLines(*picture, *m_pRoadLines, m_ptOrigin);
    DrawArcs(*picture, *m_pRoadArcs, m_ptOrigin);
    picture->SelectPen(kDefaultPen);
    m_hRoadMetafile = std::move(picture);

    // The background picture is recorded relative to the origin too: when the
    // origin moves it is recorded again, or it would show shifted over the road.
    if (m_ptOrigin != oldOrigin && m_bBackLoaded && m_hBackMetafile)
        MakeBackgroundMetafile();
    return true;
}

// Draws the recorded run with m_ptOrigin as CalcExtents last left it, without working it out
// again. The road picture therefore has to be made first, or the two would not line up.
bool CLocusManeger::MakeLocusMetafile()
{
    m_hLocusMetafile.reset();
    m_bLocusMetafile = 1;
    auto picture = std::make_unique<platform::Picture>();
    platform::Picture& dc = *picture;
    BeginPicture(dc);

    std::vector<CCenterBone*> units;
    if (m_pCar)
        m_pCar->CollectUnits(units);

    for (CCenterBone* unit : units) {
        dc.SelectPen(platform::Pen{platform::PS_SOLID, 1, unit->m_crColor});
        // The trailer part of a pole trailer always shows its axle line.
        const bool poleTrailerPart = unit->m_bInPoleChain && unit->m_nIndex == 2;
        if (unit->m_pAxleTrace && (m_bDrawAxleLines || poleTrailerPart))
            DrawLines(dc, *unit->m_pAxleTrace, m_ptOrigin);
        if (COutBone* outline = unit->m_pOutBone.get()) {
            if (outline->m_pTraceLines)
                DrawLines(dc, *outline->m_pTraceLines, m_ptOrigin);
            if (outline->m_pTraceArcs)
                DrawArcs(dc, *outline->m_pTraceArcs, m_ptOrigin);
        }
        dc.SelectPen(kDefaultPen);
    }

    for (CCenterBone* unit : units) {
        for (const auto& load : unit->m_luggage) {
            if (!load || !load->m_pTraceLines)
                continue;
            dc.SelectPen(platform::Pen{platform::PS_SOLID, 1, load->m_crColor});
            DrawLines(dc, *load->m_pTraceLines, m_ptOrigin);
            dc.SelectPen(kDefaultPen);
        }
    }

    if (m_bShowSteerIncrements && m_pSteerArcs) {
        dc.SelectPen(kSteerPen);
        DrawArcs(dc, *m_pSteerArcs, m_ptOrigin);
        dc.SelectPen(kDefaultPen);
    }
    if (m_bCalcRequiredWidth && m_pWidthArcs) {
        dc.SelectPen(kWidthPen);
        // Only centre and radius are passed on, both scaled, so the stored angles of the arc have
        // no effect here.
        for (const CDArc& arc : *m_pWidthArcs)
            ToPicture(arc.ptCenter, m_ptOrigin).Draw(dc, arc.dRadius * 10.0, arc.dRadius * 10.0);
        dc.SelectPen(kDefaultPen);
    }
    if (m_bShowArrows && m_pArrowLines) {
        dc.SelectPen(kArrowPen);
        DrawLines(dc, *m_pArrowLines, m_ptOrigin);
        dc.SelectPen(kDefaultPen);
    }

    m_hLocusMetafile = std::move(picture);
    MakeScaleBar();
    return true;
}

void CLocusManeger::MakeScaleBar()
{
    if (!m_pScaleLines)
        m_pScaleLines = std::make_unique<CDLineList>();
    if (!m_pScaleTexts)
        m_pScaleTexts = std::make_unique<CDTextList>();
    // Emptied first because this runs with every locus picture and would otherwise pile up ticks
    // and labels.
    m_pScaleLines->RemoveAll();
    m_pScaleTexts->RemoveAll();

    m_pScaleLines->AddLine(CDPoint(0.0, 0.0), CDPoint(10.0, 0.0));

    struct Pass { double step, bound, height; bool labelled; };
    const Pass passes[] = {
        {5.0, 10.0, 1.5, true},  // large ticks with their labels
        {1.0, 10.0, 1.0, false}, // metre ticks
        {0.5, 5.0, 0.5, false},  // half-metre ticks
    };
    for (const Pass& pass : passes) {
        CDLine tick(CDPoint(0.0, 0.0), CDPoint(0.0, pass.height));
        // The steps 5, 1 and 0.5 are exact in binary, so v reaches the bound without rounding and
        // the last tick is kept; a step such as 0.1 could miss it. The passes add 3, 11 and 11
        // ticks.
        for (double v = 0.0; v <= pass.bound; v += pass.step) {
            m_pScaleLines->AddTail(tick);
            if (pass.labelled)
                m_pScaleTexts->AddTail(CDText(tick.p2, CDPoint(1.0, 0.0), platform::Format("%.0lf", v)));
            tick.Offset(CDPoint(pass.step, 0.0));
        }
    }
}

// Grows rc to take in the bar and its labels, in picture units from the bar's zero point. It never
// shrinks rc, so the values the caller passes in count. Run it before DrawScaleBar, which takes
// the font height from the label size set here.
void CLocusManeger::LayoutScaleBar(CDRect& rc, int nSize)
{
    if (m_pScaleLines) {
        for (const CDLine& line : *m_pScaleLines) {
            const CDPoint p1 = 10.0 * line.p1;
            const CDPoint p2 = 10.0 * line.p2;
            rc.pt1.UpdateMin(p1);
            rc.pt1.UpdateMin(p2);
            rc.pt2.UpdateMax(p1);
            rc.pt2.UpdateMax(p2);
        }
    }
    // A tenth of nSize, held to 5..10: 73 gives 7, 30 gives 5 and 250 gives 10.
    int h = nSize / 10;
    if (h < 5)
        h = 5;
    if (h > 10)
        h = 10;
    const int half = h / 2;
    if (!m_pScaleTexts)
        return;
    for (CDText& label : *m_pScaleTexts)
        label.ptSize.x = h;
    // Each label is allowed a box about h wide, centred on its tick, and h high above it. With h 7
    // the label at (10, 1.5) m takes x 97 to 103 and y 15 to 22.
    for (const CDText& label : *m_pScaleTexts) {
        const CDPoint q = 10.0 * label.ptPos;
        rc.pt1.UpdateMin(CDPoint(q.x - half, q.y));
        rc.pt2.UpdateMax(CDPoint(q.x + half, q.y + h));
    }
}

void CLocusManeger::DrawScaleBar(platform::DrawContext* pDC, platform::IPoint pt, int /*nSize*/)
{
    if (!pDC)
        return;
    const CDPoint anchor(pt.x, pt.y);
    if (m_pScaleLines) {
        for (const CDLine& line : *m_pScaleLines)
            CDLine(10.0 * line.p1 + anchor, 10.0 * line.p2 + anchor).Draw(*pDC);
    }
    if (!m_pScaleTexts)
        return;
    // One font serves all labels, since LayoutScaleBar gives them the same size. It is selected at
    // the first label, so an empty list leaves the context's font alone.
    bool fontSelected = false;
    for (const CDText& label : *m_pScaleTexts) {
        if (!fontSelected) {
            platform::Font font;
            font.height = platform::ToDevice(label.ptSize.x);
            font.escapement = 0;
            // The old "don't care" weight, which draws as a normal weight.
            font.weight = 400;
            font.italic = false;
            font.face = "ＭＳ ゴシック";
            pDC->SelectFont(font);
            fontSelected = true;
        }
        // A copy is placed, so the stored label stays in metres and can be drawn again at another
        // anchor.
        CDText placed = label;
        placed.ptPos = 10.0 * label.ptPos + anchor;
        placed.Draw(*pDC);
    }
    if (fontSelected)
        pDC->SelectFont(platform::Font{});
}
