/*
 * Holds the edit copy of one unit's dimensions and shape, draws its preview, fills it from a DXF
 * drawing and moves values to and from the live unit. CreateEditPage allocates the buffer and
 * copies the unit in; CloseEditPage copies it back and rebuilds the outline on OK, and frees the
 * buffer in either case. Loads are the exception: the buffer points at the unit's own list, so it
 * must not outlive the unit. Geometry stays in metres, and drawing scales temporary copies against
 * a slightly larger window to leave a margin.
 */
#include "model/car_size_data.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "dxf/cad_color.h"
#include "dxf/dxf_reader.h"
#include "model/app_context.h"
#include "model/center_bone.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "platform/user_services.h"

namespace {

using platform::ToDevice;

constexpr platform::Color kRed = platform::MakeRGB(255, 0, 0);
constexpr platform::Color kGreen = platform::MakeRGB(0, 255, 0);
constexpr double kTiltAngle = 3.141592653589793 / 18.0; // 10 degrees

void SelectSolidPen(platform::DrawContext& dc, platform::Color c)
{
    dc.SelectPen(platform::Pen{platform::PS_SOLID, 0, c});
}

// Isotropic mapping of R onto the control, centre on centre, +y up. False
// (nothing set) when either side of R truncates to 0 or the control is empty:
// no scale fits then.
bool FitMapping(platform::DrawContext& dc, const CDRect& r, int cw, int ch)
{
    const int wx = ToDevice(r.Width());
    const int wy = ToDevice(r.Height());
    if (wx == 0 || wy == 0 || cw <= 0 || ch <= 0)
        return false;
    const CDPoint c = r.Center();
    dc.SetMapMode(platform::MM_ISOTROPIC);
    // In GDI's isotropic mode the window extent has to be set before the viewport extent, because
    // the viewport is what gets adjusted to keep both scales equal.
    dc.SetWindowExt(wx, wy);
    dc.SetWindowOrg(ToDevice(c.x), ToDevice(c.y));
    // Device y grows downwards, so the negative height turns the vehicle's forward direction up.
    dc.SetViewportExt(cw, -ch);
    dc.SetViewportOrg(cw / 2, ch / 2);
    return true;
}

// Works on a by-value copy, so the caller's line keeps its metres and can be placed again with
// another factor.
CDLine Placed(CDLine l, double tilt, double f)
{
    l.Rotate(tilt);
    l.Scale(f);
    return l;
}

CDPoint Placed(CDPoint p, double tilt, double f)
{
    p.Rotate(tilt);
    p.Scale(f);
    return p;
}

void Widen(CDRect& r, CDPoint p)
{
    r.pt1.UpdateMin(p);
    r.pt2.UpdateMax(p);
}

} // namespace

CCarSizeData::CCarSizeData()
    : m_pImportLines(std::make_unique<CDLineList>()),
      m_pImportArcs(std::make_unique<CDArcList>()),
      m_pImportRect(std::make_unique<CDRect>(0.0, 0.0, 0.0, 0.0))
{
}

CCarSizeData::~CCarSizeData() = default;

double CCarSizeData::GetLength() const { return m_dWheelbase + m_dRearOverhang + m_dFrontOverhang; }

double CCarSizeData::GetWidth() const { return m_dRightOverhang + m_dLeftOverhang + m_dTrack; }

// The screen colour and its CAD number change together; a cancelled dialog leaves both as they
// were.
bool CCarSizeData::PickColor()
{
    std::optional<platform::Color> c = platform::Services().ChooseColor(m_crColor);
    if (!c)
        return false;
    m_crColor = *c;
    m_nCadColor = ColourToCadNumber(*c);
    return true;
}

// ImportDxf set the track and overhangs to 0, and clearing does not bring the earlier values back.
void CCarSizeData::ClearImport()
{
    m_bImported = 0;
    m_dImportWheelbase = 0.0;
    m_ptImportCoupling = CDPoint(0.0, 0.0);
    m_pImportLines->RemoveAll();
    m_pImportArcs->RemoveAll();
    *m_pImportRect = CDRect(0.0, 0.0, 0.0, 0.0);
}

// The tilt applies to the built outline only; an imported shape is drawn upright.
void CCarSizeData::DrawPreview(platform::DrawContext& dc, int clientWidth, int clientHeight, bool bTilted)
{
    if (m_bImported)
        DrawImported(dc, clientWidth, clientHeight);
    else
        DrawBuilt(dc, clientWidth, clientHeight, bTilted);
}

void CCarSizeData::DrawImported(platform::DrawContext& dc, int cw, int ch)
{
    // The window is taken at 110 units per metre and the shape at 100, which leaves the margin: a
    // 10 m long shape covers 1000 of 1100 units.
    if (!FitMapping(dc, 110.0 * *m_pImportRect, cw, ch))
        return;
    // Scale works in place, so copies are scaled; scaling the buffer itself would enlarge the
    // import at each repaint.
    CDLineList lines = *m_pImportLines;
    CDArcList arcs = *m_pImportArcs;
    lines.Scale(100.0);
    arcs.Scale(100.0);
    SelectSolidPen(dc, m_crColor);
    lines.Draw(dc);
    arcs.Draw(dc);

    SelectSolidPen(dc, kRed);
    (100.0 * m_ptImportCoupling).Draw(dc, 10.0, 10.0);
    // The head has no unit in front of it. For the others this marks the front point, which
    // MoveFollowers puts on the coupling point of the unit ahead.
    if (m_nIndex != 0) {
        SelectSolidPen(dc, kGreen);
        (100.0 * CDPoint(0.0, m_dImportWheelbase)).Draw(dc, 10.0, 10.0);
    }
}

void CCarSizeData::DrawBuilt(platform::DrawContext& dc, int cw, int ch, bool bTilted)
{
    const double t = bTilted ? kTiltAngle : 0.0;
    // In each cross line p1 is the right end and p2 the left, and the side lines rely on that.
    // With track 2.0, right overhang 0.25, wheelbase 4 and front overhang 1, the front edge starts
    // at (1.25, 5).
    const double hw = m_dTrack / 2.0;
    const double a = m_dWheelbase;
    const CDLine rearAxle({hw, 0.0}, {-hw, 0.0});
    const CDLine frontAxle({hw, a}, {-hw, a});
    const CDLine frontEdge({hw + m_dRightOverhang, a + m_dFrontOverhang}, {-hw - m_dLeftOverhang, a + m_dFrontOverhang});
    const CDLine rearEdge({hw + m_dRightOverhang, -m_dRearOverhang}, {-hw - m_dLeftOverhang, -m_dRearOverhang});
    const CDLine rightSide(frontEdge.p1, rearEdge.p1);
    const CDLine leftSide(frontEdge.p2, rearEdge.p2);

    std::vector<CDLine> outline;
    CDPoint axleMid = rearAxle.MidPoint();
    // A dolly has no body: it is drawn as a triangle from the front point to the two ends of its
    // axle.
    if (m_bDolly) {
        const CDLine axle({hw, 0.0}, {-hw, 0.0});
        outline = {CDLine({0.0, a}, {-hw, 0.0}), CDLine({0.0, a}, {hw, 0.0}), axle};
        axleMid = axle.MidPoint();
    } else {
        // The comparison relies on the order of the modes: the front-and-rear mode has to draw the
        // rear axle as well.
        if (m_nAxleLineMode >= AXLE_LINES_REAR) outline.push_back(rearAxle);
        if (m_nAxleLineMode == AXLE_LINES_FRONT_REAR) outline.push_back(frontAxle);
        for (const CDLine* l : {&frontEdge, &leftSide, &rightSide, &rearEdge}) outline.push_back(*l);
    }

    std::vector<CDLine> pole;
    // Index 2 is the trailer part. Its pole runs forward from the front edge for the length of the
    // body: with wheelbase 3, rear overhang 2 and no front overhang, from y = 3 to y = 8.
    if (m_bInPoleChain && m_nIndex == 2) {
        const CDPoint from = frontEdge.MidPoint();
        pole.emplace_back(from, from + CDPoint(0.0, leftSide.Length()));
    }

    // Loads sit on the unit's outline as last built, not on the values edited here.
    std::vector<const CLuggage*> loads;
    if (m_pLuggage) {
        for (const auto& l : *m_pLuggage) {
            if (!l)
                continue;
            l->RefreshSize(m_pCenterBone);
            loads.push_back(l.get());
        }
    }

    // Starting from a point at the origin keeps the rear-axle centre inside the picture whatever
    // the dimensions.
    CDRect ext(0.0, 0.0, 0.0, 0.0);
    const auto widenBy = [&](const CDLine& l) {
        // Measured with the tilt already applied, since a turned vehicle needs a different window
        // from an upright one.
        Widen(ext, Placed(l.p1, t, 1.0));
        Widen(ext, Placed(l.p2, t, 1.0));
    };
    for (const CDLine& l : outline) widenBy(l);
    for (const CDLine& l : pole) widenBy(l);
    for (const CLuggage* l : loads)
        for (const CDLine& side : l->m_sides) widenBy(side);

    // The window uses 100 units per metre and the drawing below 90, so a 12 m extent covers 1080
    // of 1200 units. The factor 90 must be the same for outline, pole, marks and loads, or they
    // drift apart.
    const CDRect r = 100.0 * ext;
    if (!FitMapping(dc, r, cw, ch))
        return;
    // Marks scale with the shorter window side to stay in proportion: a side of 250 units gives
    // 12.5.
    const double mark = 0.05 * std::min(r.Width(), r.Height());

    SelectSolidPen(dc, m_crColor);
    for (const CDLine& l : outline) Placed(l, t, 90.0).Draw(dc);
    if (!pole.empty()) {
        dc.SelectPen(platform::Pen{platform::PS_DASH, 0, 0});
        Placed(pole.front(), t, 90.0).Draw(dc);
    }
    SelectSolidPen(dc, kRed);
    Placed(m_ptCouplingOffset + axleMid, t, 90.0).Draw(dc, mark, mark);
    // The head has no front coupling to mark. As tractor of a pole trailer it gets a mark on the
    // rear edge instead, at the distance behind the axle where FromSizeData puts the pole pivot.
    if (m_nIndex != 0) {
        SelectSolidPen(dc, kGreen);
        Placed(CDPoint(0.0, a), t, 90.0).Draw(dc, mark, mark);
    } else if (m_bInPoleChain) {
        SelectSolidPen(dc, kGreen);
        Placed(rearEdge.MidPoint(), t, 90.0).Draw(dc, mark, mark);
    }
    if (m_pLuggage) {
        for (const auto& l : *m_pLuggage) {
            if (!l)
                continue;
            l->RefreshSize(m_pCenterBone);
            SelectSolidPen(dc, l->m_crColor);
            for (const CDLine& side : l->m_sides) Placed(side, t, 90.0).Draw(dc);
        }
    }
}

bool CCarSizeData::ImportDxf()
{
    // An import sets the rear overhang to 0, and a pole tractor's pivot is derived from that
    // overhang; the refusal comes before a file is asked for.
    if (m_bInPoleChain && m_nIndex == 0) {
        platform::ShowMessage(kPoleTractorImportMessage);
        return false;
    }
    IExtensionHook* ext = App().m_pExtension;
    const std::string path = ext ? ext->GetVehicleDxfFileName() : std::string();
    // No extension library and no chosen file end the same way, without a message.
    if (path.empty())
        return false;

    // Everything is read into locals and taken over only when the whole
    // drawing was accepted: a bad file after a good import keeps that import
    // (and the dimensions that go with it) instead of a half-reset buffer.
    CDTextList texts;
    CDArcList arcs;
    CDLineList lines;
    CDRect extents;
    CDLine axle;
    CDArc coupling;
    bool hasCoupling = false;
    {
        CDXFReader reader;
        if (!reader.SplitSections(path, "要素1.txt", "head1.txt")) {
            platform::ShowMessage(kImportOpenFailedMessage);
            return false;
        }
        if (!reader.ReadLayerAndExtents()) {
            platform::ShowMessage(kImportNotDxfMessage);
            return false;
        }
        if (!reader.ReadEntities(texts, arcs, lines)) {
            platform::ShowMessage(kImportReadFailedMessage);
            return false;
        }
        extents = reader.rcExtents;
        if (!reader.FindLineOnLayer(axle, kAxleLayerName)) {
            platform::ShowMessage(kImportNoAxleMessage);
            return false;
        }
        // The coupling circle is optional, so a missing one is no error; the coupling point then
        // falls on the origin.
        hasCoupling = reader.FindArcOnLayer(coupling, kAxleLayerName);
    }
    std::vector<CDLine>& lv = lines.Items();
    // The axle line, and the circle below, only carry measurements. They are taken out so that
    // they are not drawn as part of the body.
    if (auto it = std::find(lv.begin(), lv.end(), axle); it != lv.end())
        lv.erase(it);
    if (hasCoupling) {
        std::vector<CDArc>& av = arcs.Items();
        if (auto it = std::find(av.begin(), av.end(), coupling); it != av.end())
            av.erase(it);
    }
    // The end with the smaller y counts as the rear. An axle from (3, 9) to (3, 4) is swapped,
    // giving origin (3, 4) and wheelbase 5. The drawing is only shifted, not rotated, so it has to
    // show the vehicle facing +y.
    if (axle.p1.y > axle.p2.y)
        std::swap(axle.p1, axle.p2);
    const CDPoint origin = axle.p1;
    const double len = axle.Length();
    // A drawing in millimetres gives a far too long axle; an axle of no
    // length (or none that is a number) would give the unit no wheelbase.
    if (!(len > 0.0) || len > kMaxImportAxleLength) {
        platform::ShowMessage(kImportScaleMessage);
        return false;
    }
    const CDPoint back = origin.Negated();
    lines.Offset(back);
    arcs.Offset(back);
    extents.Offset(back);

    *m_pImportLines = std::move(lines);
    *m_pImportArcs = std::move(arcs);
    *m_pImportRect = extents;
    m_dImportWheelbase = len;
    m_bImported = 1;
    // The circle was read before the shift, so the origin is subtracted here: a centre at (3, 4.5)
    // with origin (3, 4) becomes (0, 0.5).
    m_ptImportCoupling = hasCoupling ? coupling.ptCenter - origin : CDPoint(0.0, 0.0);
    m_dWheelbase = len;
    m_dLength = len;
    // With these at 0, GetLength returns just the axle length and GetWidth 0; the visible extent
    // lives in the import rectangle.
    m_dTrack = m_dFrontOverhang = m_dRearOverhang = m_dLeftOverhang = m_dRightOverhang = 0.0;
    m_dWidth = 0.0;
    m_ptCouplingOffset = m_ptImportCoupling;
    return true;
}

// ---- the outline's side of the buffer ----

CCarSizeData* COutBone::CreateEditPage()
{
    // Assigning a new buffer frees an earlier one, so pointers from a previous call are no longer
    // valid.
    m_pSizeData = CarSizeDataPtr(new CCarSizeData(), [](CCarSizeData* p) { delete p; });
    ToSizeData(m_pSizeData.get());
    return m_pSizeData.get();
}

// Only result 1 takes the values over. The buffer is freed for every result, so no page may use it
// afterwards.
void COutBone::CloseEditPage(int nResult)
{
    if (nResult == 1 && m_pSizeData) {
        FromSizeData(m_pSizeData.get());
        // The outline's lines are derived from the dimensions and would keep the old shape without
        // this.
        BuildOutline();
    }
    m_pSizeData.reset();
}

void COutBone::ToSizeData(CCarSizeData* d)
{
    if (!d)
        return;
    CCenterBone* unit = m_pCenterBone;
    d->m_pOutBone = this;
    d->m_pCenterBone = unit;
    d->m_dTrack = m_dTrack;
    d->m_dFrontOverhang = m_dFrontOverhang;
    d->m_dRearOverhang = m_dRearOverhang;
    d->m_dLeftOverhang = m_dLeftOverhang;
    d->m_dRightOverhang = m_dRightOverhang;
    if (unit) {
        d->m_dWheelbase = unit->m_dWheelbase;
        d->m_ptCouplingOffset = unit->m_ptCouplingOffset;
    }
    // Must follow the copying of the wheelbase and overhangs, which both sums read.
    d->m_dLength = d->GetLength();
    d->m_dWidth = d->GetWidth();
    if (unit) {
        d->m_nIndex = unit->m_nIndex;
        d->m_nCadColor = unit->m_nCadColor;
        d->m_crColor = unit->m_crColor;
        d->m_bInPoleChain = unit->m_bInPoleChain;
        d->m_bDolly = unit->m_bDolly;
        // This is the unit's own list, not a copy: changes to loads act at once and cancelling
        // does not undo them.
        d->m_pLuggage = &unit->m_luggage;
    }
    d->m_nAxleLineMode = m_nAxleLineMode;
    d->m_bImported = m_bImported;
    if (m_bImported) {
        *d->m_pImportLines = m_pImportLines ? *m_pImportLines : CDLineList();
        *d->m_pImportArcs = m_pImportArcs ? *m_pImportArcs : CDArcList();
        *d->m_pImportRect = m_pImportRect ? *m_pImportRect : CDRect(0.0, 0.0, 0.0, 0.0);
        d->m_dImportWheelbase = unit ? unit->m_dWheelbase : 0.0;
    }
}

// Index and pole-chain flag are not copied back, because they belong to the chain and the buffer
// only reads them.
void COutBone::FromSizeData(const CCarSizeData* d)
{
    if (!d)
        return;
    // The import containers are dereferenced below even when there is no import, so they have to
    // exist.
    if (!m_pImportLines) CreateMembers();
    CCenterBone* unit = m_pCenterBone;
    m_dTrack = d->m_dTrack;
    m_dFrontOverhang = d->m_dFrontOverhang;
    m_dRearOverhang = d->m_dRearOverhang;
    m_dLeftOverhang = d->m_dLeftOverhang;
    m_dRightOverhang = d->m_dRightOverhang;
    if (unit) {
        // SetWheelbase refuses a wheelbase no unit can run with.
        unit->SetWheelbase(d->m_dWheelbase);
        unit->m_ptCouplingOffset = d->m_ptCouplingOffset;
        // The pivot follows the rear overhang: 2.0 puts it at (0, -2.0).
        if (unit->m_bPoleTrailer)
            unit->m_ptPolePivotOffset = CDPoint(0.0, -d->m_dRearOverhang);
        unit->m_bDolly = d->m_bDolly;
        unit->m_nCadColor = d->m_nCadColor;
        unit->m_crColor = d->m_crColor;
    }
    m_nAxleLineMode = d->m_nAxleLineMode;
    m_bImported = d->m_bImported;
    // The old shape is dropped first, so going back to a built outline leaves no imported lines
    // behind.
    m_pImportLines->RemoveAll();
    m_pImportArcs->RemoveAll();
    *m_pImportRect = CDRect(0.0, 0.0, 100.0, 100.0);
    if (d->m_bImported) {
        *m_pImportLines = *d->m_pImportLines;
        *m_pImportArcs = *d->m_pImportArcs;
        *m_pImportRect = *d->m_pImportRect;
        // Runs after the earlier SetWheelbase, so for an imported outline the axle length from the
        // drawing wins over the edited wheelbase.
        if (unit)
            unit->SetWheelbase(d->m_dImportWheelbase);
    }
}
