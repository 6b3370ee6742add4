// The two turning-condition sheets of the manager: what goes into their pages,
// what comes back on OK, and what an in-place edit of a cancelled sheet needs.
#include "model/condition_sheets.h"

#include "model/app_context.h"
#include "model/bone_run_state.h"
#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "model/out_bone.h"
#include "model/radius_formula.h"
#include "platform/numbers.h"
#include "platform/user_services.h"

namespace condsheet {

namespace {

// Relies on the radius kinds being consecutive from RK_RW to RK_RO. It guards values from a page
// or a stored document before they select a radius.
bool IsRadiusKind(int kind) { return kind >= RK_RW && kind <= RK_RO; }

int Flag(int v) { return v != 0 ? 1 : 0; }

// Everything a simple-turn take-over writes, so that a refused one can be
// undone: the user then sees the conditions the picture was made with.
struct Snapshot {
    // A field that the take-over newly writes must be added here, in the constructor and in
    // Restore, or a refused sheet leaves it changed.
    double heading, converge, diverge, arc, radius, before, after, sense, drawStep, searchRange;
    int radiusKind, autoStraights, startMethod, endMethod, watchPole, mode;
    int steer, axles, width, dxfRoad, arrows, circles;
    CDPoint start;
    int traceWeight;
    double turnRadius = 0.0;
    int followMethod = FOLLOW_ORIGINAL;
    CBoneRunState run;
    CDPointList path;

    explicit Snapshot(const CLocusManeger& m)
        : heading(m.m_dHeading), converge(m.m_dConvergeAngle), diverge(m.m_dDivergeAngle), arc(m.m_dArcAngle),
          radius(m.m_dRadius), before(m.m_dStraightBefore), after(m.m_dStraightAfter), sense(m.m_dSense),
          drawStep(m.m_dDrawStep), searchRange(m.m_dSearchRange), radiusKind(m.m_nRadiusKind),
          autoStraights(m.m_bAutoStraights), startMethod(m.m_nStartMethod), endMethod(m.m_nEndMethod),
          watchPole(m.m_bWatchPoleAngle), mode(m.m_nLocusMode), steer(m.m_bShowSteerIncrements),
          axles(m.m_bDrawAxleLines), width(m.m_bCalcRequiredWidth), dxfRoad(m.m_bDxfWithRoad),
          arrows(m.m_bShowArrows), circles(m.m_bDrawRadiusCircles), start(m.m_ptStart),
          traceWeight(App().m_iTraceWeight)
    {
        // Without a head unit the defaults above stay, and Restore skips the head in the same
        // case, so they are not written anywhere.
        if (const CCenterBone* car = m.m_pCar.get()) {
            turnRadius = car->m_dTurnRadius;
            followMethod = car->GetFollowMethod();
            // Copied by value, because the take-over changes the live run state in place.
            if (car->GetRunState()) run = *car->GetRunState();
        }
        if (m.m_pTurnPath) path = *m.m_pTurnPath;
    }

    // Writes the saved values back into the objects the manager holds now. The units of the chain
    // are not part of the snapshot, so edits made in place on the combination page survive a
    // refusal.
    void Restore(CLocusManeger& m) const
    {
        m.m_dHeading = heading;
        m.m_dConvergeAngle = converge;
        m.m_dDivergeAngle = diverge;
        m.m_dArcAngle = arc;
        m.m_dRadius = radius;
        m.m_dStraightBefore = before;
        m.m_dStraightAfter = after;
        m.m_dSense = sense;
        m.m_dDrawStep = drawStep;
        m.m_dSearchRange = searchRange;
        m.m_nRadiusKind = radiusKind;
        m.m_bAutoStraights = autoStraights;
        m.m_nStartMethod = startMethod;
        m.m_nEndMethod = endMethod;
        m.m_bWatchPoleAngle = watchPole;
        m.m_nLocusMode = mode;
        m.m_bShowSteerIncrements = steer;
        m.m_bDrawAxleLines = axles;
        m.m_bCalcRequiredWidth = width;
        m.m_bDxfWithRoad = dxfRoad;
        m.m_bShowArrows = arrows;
        m.m_bDrawRadiusCircles = circles;
        m.m_ptStart = start;
        App().m_iTraceWeight = traceWeight;
        if (CCenterBone* car = m.m_pCar.get()) {
            car->m_dTurnRadius = turnRadius;
            car->SetFollowMethod(followMethod);
            if (CBoneRunState* rs = car->GetRunState()) {
                // The owner pointer is held across the assignment, so the live run state stays
                // tied to its own head whatever the saved copy carries.
                CCenterBone* owner = rs->m_pOwner;
                *rs = run;
                rs->m_pOwner = owner;
            }
        }
        // Assigns the points into the existing path object instead of replacing it, so the
        // manager's pointer stays as it is.
        if (m.m_pTurnPath) *m.m_pTurnPath = path;
    }
};

} // namespace

void FillCarPage(CLocusManeger& m, CarArrayPageData& page, ConditionSheetKind kind)
{
    page.m_pCar = m.m_pCar.get();
    if (page.m_pCar && page.m_pCar->m_bPoleTrailer != 0) {
        page.m_bWatchPoleAngle = m.m_bWatchPoleAngle;
        return;
    }
    page.m_bWatchPoleAngle = 0;
    // This happens while the page is being filled, before the sheet runs, so the watch stays
    // cleared even when the user cancels.
    if (kind == SHEET_SIMPLE_TURN) m.m_bWatchPoleAngle = 0;
}

void FillSimpleTurnPage(CLocusManeger& m, SimpleTurnPageData& page, std::string* pMessage)
{
    if (pMessage) pMessage->clear();
    CCenterBone* car = m.m_pCar.get();
    page.m_pCar = car;
    page.m_dHeading = m.m_dHeading;
    page.m_dConvergeAngle = m.m_dConvergeAngle;
    page.m_dDivergeAngle = m.m_dDivergeAngle;
    page.m_dArcAngle = m.m_dArcAngle;
    page.m_nRadiusKind = m.m_nRadiusKind;
    page.m_bAutoStraights = m.m_bAutoStraights;
    page.m_dStraightBefore = m.m_dStraightBefore;
    page.m_dStraightAfter = m.m_dStraightAfter;
    page.m_dStartX = m.m_ptStart.x;
    page.m_dStartY = m.m_ptStart.y;
    // The sense is +1.0 for combo index 0 (counterclockwise). Any other stored value shows as
    // index 1, and the take-over turns that back into -1.0.
    page.m_nTurnDirection = m.m_dSense == 1.0 ? 0 : 1;
    page.m_nStartMethod = m.m_nStartMethod;
    page.m_nEndMethod = m.m_nEndMethod;

    // The stored radius is Ro; the page shows it as the radius of its kind.
    CRadiusFormula formula;
    // The tests short-circuit, so the formula runs only with a head that has an out bone.
    // Computing from Ro once lets GetRadius below return the radius of any valid kind.
    const bool converted = car && car->m_pOutBone && formula.Compute(RK_RO, m.m_dRadius, car->m_pOutBone.get());
    // An imported outline turns on Ro alone (the page forces that kind), so
    // the field must hold Ro too, not the value of the kind stored before.
    const bool imported = car && car->m_pOutBone && car->m_pOutBone->m_bImported != 0;
    if (converted && IsRadiusKind(page.m_nRadiusKind) && !imported) {
        page.m_dRadius = formula.GetRadius(page.m_nRadiusKind);
    } else {
        // Another vehicle (or one edited since) may not turn on the stored Ro:
        // the page still opens, on Ro itself, so the radius can be corrected.
        page.m_nRadiusKind = RK_RO;
        page.m_dRadius = m.m_dRadius;
        // An imported outline or an unknown kind also ends up in this branch, but without a
        // message, since the conversion itself worked.
        if (!converted && pMessage)
            *pMessage = platform::Format(
                "%s\n保存されている前車軸中心半径(Ro=%.3lfm)は現在の車両では他の半径に換算できません。\n"
                "前車軸中心半径(Ro)で表示しますので、回転半径を確かめて入力し直してください。",
                kConditionErrorMessage, m.m_dRadius);
    }
    if (car) car->m_dTurnRadius = page.m_dRadius;
}

void FillDrawingPage(const CLocusManeger& m, DrawingPageData& page)
{
    page.m_dDrawStep = m.m_dDrawStep;
    page.m_bShowSteerIncrements = m.m_bShowSteerIncrements;
    page.m_bDrawAxleLines = m.m_bDrawAxleLines;
    page.m_bCalcRequiredWidth = m.m_bCalcRequiredWidth;
    page.m_bDxfWithRoad = m.m_bDxfWithRoad;
    page.m_bShowArrows = m.m_bShowArrows;
    page.m_bDrawRadiusCircles = m.m_bDrawRadiusCircles;
    page.m_dSearchRange = m.m_dSearchRange;
    // With no head there is no chain to ask, and -1 leaves the combo without a selection.
    page.m_nFollowMethod = m.m_pCar ? m.m_pCar->GetFollowMethod() : -1;
    // The trace weight belongs to the application, not to the manager, so all documents share it.
    page.m_nTraceWeight = App().m_iTraceWeight;
    page.m_pCar = m.m_pCar.get();
}

void TakeOverCarPage(CLocusManeger& m, const CarArrayPageData& page)
{
    CCenterBone* car = m.m_pCar.get();
    if (!car) return;
    // The watch is switched off first, in the manager and the run state, and only a pole-trailer
    // head with the box set turns it on again below. A leftover watch therefore cannot outlast a
    // change of the chain.
    m.m_bWatchPoleAngle = 0;
    if (CBoneRunState* rs = car->GetRunState()) {
        rs->m_bPoleOk = 1;
        rs->m_bPoleMonitor = 0;
    }
    if (car->m_bPoleTrailer != 0 && page.m_bWatchPoleAngle != 0) m.m_bWatchPoleAngle = 1;
    // The same rule as a document being read: the watch is in force only on
    // the head of a pole-trailer chain.
    car->SetPoleMonitor(m.m_bWatchPoleAngle != 0);
    // The combination page may have changed the units.
    car->RebuildOutlines();
}

void TakeOverDrawingPage(CLocusManeger& m, const DrawingPageData& page)
{
    m.m_dDrawStep = page.m_dDrawStep;
    m.m_bShowSteerIncrements = Flag(page.m_bShowSteerIncrements);
    m.m_bDrawAxleLines = Flag(page.m_bDrawAxleLines);
    m.m_bCalcRequiredWidth = Flag(page.m_bCalcRequiredWidth);
    m.m_bShowArrows = Flag(page.m_bShowArrows);
    m.m_bDrawRadiusCircles = Flag(page.m_bDrawRadiusCircles);
    m.m_bDxfWithRoad = page.m_bDxfWithRoad;
    m.m_dSearchRange = page.m_dSearchRange;
    // A weight outside 0 to 255 is ignored and the earlier one stays; 256, for example, changes
    // nothing.
    if (page.m_nTraceWeight >= 0 && page.m_nTraceWeight <= 255) App().m_iTraceWeight = page.m_nTraceWeight;
    // The manager's own fields are already written at this point, so they are taken over even
    // without a head unit.
    CCenterBone* car = m.m_pCar.get();
    if (!car) return;
    // The run state carries its own drawing step, which has to match the manager's.
    if (CBoneRunState* rs = car->GetRunState()) rs->m_dDrawStep = page.m_dDrawStep;
    // No selection (index -1) is no method: the chain keeps its own.
    if (page.m_nFollowMethod >= FOLLOW_JASO_A && page.m_nFollowMethod <= FOLLOW_ORIGINAL)
        car->SetFollowMethod(page.m_nFollowMethod);
}

bool TakeOverSimpleTurnSheet(CLocusManeger& m, const ConditionSheetData& sheet)
{
    CCenterBone* car = m.m_pCar.get();
    // Everything dereferenced further down is checked here, before the first write, so this
    // refusal needs no undo and shows no message.
    if (!car || !car->m_pOutBone || !car->GetRunState() || !m.m_pTurnPath) return false;
    // Must come before TakeOverCarPage, which already changes the watch and the run state.
    const Snapshot before(m);
    const SimpleTurnPageData& page = sheet.m_turn;

    // Goes first because it rebuilds the outlines after possible edits to the units; the radius
    // conversion and the automatic lengths below then work on the chain as it now is.
    TakeOverCarPage(m, sheet.m_car);
    m.m_dHeading = page.m_dHeading;
    m.m_dConvergeAngle = page.m_dConvergeAngle;
    m.m_dDivergeAngle = page.m_dDivergeAngle;
    m.m_dArcAngle = page.m_dArcAngle;
    m.m_nRadiusKind = page.m_nRadiusKind;

    CRadiusFormula formula;
    if (!IsRadiusKind(page.m_nRadiusKind) ||
        !formula.Compute(page.m_nRadiusKind, page.m_dRadius, car->m_pOutBone.get())) {
        platform::ShowMessage(kConditionErrorMessage);
        before.Restore(m);
        return false;
    }
    // From here on the manager and the head hold Ro, whatever kind was typed. The kind is stored
    // beside it only so that the page can show the radius in that form next time.
    const double ro = formula.GetRadius(RK_RO);
    m.m_dRadius = ro;
    car->m_dTurnRadius = ro;

    // Copying into the base type leaves the head pointer behind and keeps the caller's sheet
    // unchanged.
    SimpleTurnParams params = page; // the generator converts its block in place
    m.m_bAutoStraights = page.m_bAutoStraights;
    // The lengths are measured again instead of trusting the page's fields, which may date from
    // before the units were edited.
    if (page.m_bAutoStraights != 0) {
        params.m_dStraightBefore = car->GetUnitLength();
        params.m_dStraightAfter = car->GetCombinationLength();
    }
    m.m_dStraightBefore = params.m_dStraightBefore;
    m.m_dStraightAfter = params.m_dStraightAfter;
    m.m_ptStart = CDPoint(page.m_dStartX, page.m_dStartY);
    m.m_dSense = page.m_nTurnDirection == 0 ? 1.0 : -1.0;
    m.m_nStartMethod = page.m_nStartMethod;
    m.m_nEndMethod = page.m_nEndMethod;
    TakeOverDrawingPage(m, sheet.m_drawing);

    // Until now the copy held the radius as typed, in the page's kind; the generator has to get
    // the converted one.
    params.m_dRadius = ro;
    // A path the generator refuses (its message has been shown) is never run.
    if (!m.MakeSimpleTurnPath(&params)) {
        before.Restore(m);
        return false;
    }
    m.m_nLocusMode = LOCUS_SIMPLE_TURN;
    return true;
}

// Nothing here can be refused, so no snapshot is taken and the caller reports success every time.
void TakeOverContinuousTurnSheet(CLocusManeger& m, const ConditionSheetData& sheet)
{
    TakeOverCarPage(m, sheet.m_car);
    TakeOverDrawingPage(m, sheet.m_drawing);
    m.m_nLocusMode = LOCUS_ROAD;
}

// Rebuilding comes from the chain itself, and the manager's stored flag is then applied again,
// because the head unit or its type may have changed under it.
void AfterInPlaceEdits(CLocusManeger& m)
{
    CCenterBone* car = m.m_pCar.get();
    if (!car) return;
    car->RebuildOutlines();
    // A chain that is no longer a pole trailer watches nothing.
    car->SetPoleMonitor(m.m_bWatchPoleAngle != 0);
}

} // namespace condsheet

namespace {

// The frame both sheets share: run the sheet, keep its last page, and tell the
// caller whether the case changed.
template <class TakeOver>
bool RunSheet(CLocusManeger& m, ConditionSheetData& sheet, bool* pChanged, TakeOver takeOver)
{
    IConditionSheetHook* hook = App().m_pConditionSheets;
    // Returns without touching pChanged; both callers have already set it to false.
    if (!hook) return false;
    condsheet::FillDrawingPage(m, sheet.m_drawing);
    // Both sheets share one remembered page index, so closing one decides where the other opens.
    sheet.m_nStartPage = App().m_nLastCondPage;
    bool taken = hook->RunConditionSheet(sheet);
    if (taken) {
        taken = takeOver();
        // An OK that the take-over refuses keeps the earlier page index; a Cancel stores the new
        // one.
        if (taken) App().m_nLastCondPage = sheet.m_nLastPage;
    } else {
        App().m_nLastCondPage = sheet.m_nLastPage;
    }
    if (!taken && sheet.m_bChangedInPlace) condsheet::AfterInPlaceEdits(m);
    // The result and the change flag can differ: a Cancel after an edit of the combination returns
    // false but sets *pChanged to true, so the caller still knows that the case was modified.
    if (pChanged) *pChanged = taken || sheet.m_bChangedInPlace;
    return taken;
}

} // namespace

bool CLocusManeger::SetSimpleTurnConditions(bool* pChanged)
{
    if (pChanged) *pChanged = false;
    // The hook is tested here too, because filling the pages already changes the manager's watch
    // and the head's radius, which must not happen when no sheet can run.
    if (!m_pCar || !m_pCar->m_pOutBone || !m_pCar->GetRunState() || !App().m_pConditionSheets) return false;
    ConditionSheetData sheet;
    sheet.m_nKind = SHEET_SIMPLE_TURN;
    sheet.m_strCaption = kSimpleTurnSheetCaption;
    condsheet::FillCarPage(*this, sheet.m_car, SHEET_SIMPLE_TURN);
    std::string message;
    condsheet::FillSimpleTurnPage(*this, sheet.m_turn, &message);
    // Shown before the sheet opens, so the user knows why the page is on Ro.
    if (!message.empty()) platform::ShowMessage(message);
    // The lambda refers to the local sheet, which is sound because RunSheet calls it before
    // returning.
    return RunSheet(*this, sheet, pChanged, [&] { return condsheet::TakeOverSimpleTurnSheet(*this, sheet); });
}

bool CLocusManeger::SetContinuousTurnConditions(bool* pChanged)
{
    if (pChanged) *pChanged = false;
    // No out bone is required, unlike for the simple turn, because no radius is converted here.
    if (!m_pCar || !m_pCar->GetRunState() || !App().m_pConditionSheets) return false;
    ConditionSheetData sheet;
    sheet.m_nKind = SHEET_CONTINUOUS_TURN;
    sheet.m_strCaption = kContinuousTurnSheetCaption;
    condsheet::FillCarPage(*this, sheet.m_car, SHEET_CONTINUOUS_TURN);
    // The road page edits this manager's points directly, so a Cancel does not take them back;
    // m_bChangedInPlace reports them instead.
    sheet.m_road.m_pLocusManeger = this;
    return RunSheet(*this, sheet, pChanged, [&] {
        condsheet::TakeOverContinuousTurnSheet(*this, sheet);
        return true;
    });
}
