/*
 * Runs a turning-condition sheet over the caller's blocks and copies the edited page values back
 * only on OK. The free function lends the application's hook slot a runner for the length of one
 * manager operation. The member function then loads the pages, runs the sheet modally or through
 * the driver, and reports through the same block.
 */
#include "app/condition_sheet_runner.h"

#include "app/combination_page.h"
#include "app/drawing_page.h"
#include "app/main_frame.h"
#include "app/my_pro_sheet.h"
#include "app/road_page.h"
#include "app/simple_turn_page.h"
#include "app/vantrel_app.h"
#include "model/app_context.h"
#include "model/locus_maneger.h"

namespace {
std::function<void(CMyProSheet&)>& Driver()
{
    static std::function<void(CMyProSheet&)> driver;
    return driver;
}
} // namespace

void SetConditionSheetDriver(std::function<void(CMyProSheet&)> driver) { Driver() = std::move(driver); }

bool CConditionSheetRunner::RunConditionSheet(ConditionSheetData& s)
{
    // The pages work on copies: a cancelled sheet hands back the blocks as given.
    CMyProSheet sheet(QString::fromStdString(s.m_strCaption), TheApp().MainFrame());
    CPgSetCarAry car;
    car.m_pCar = s.m_car.m_pCar;
    car.m_bWatchPoleAngle = s.m_car.m_bWatchPoleAngle;
    CPgSetSingleLocus turn;
    turn.m_data = s.m_turn;
    CPgSetRoad road;
    road.m_pLocusManeger = s.m_road.m_pLocusManeger;
    CPgSetDrawingCondition drawing;
    drawing.m_data = s.m_drawing;

    sheet.AddPage(&car);
    if (s.m_nKind == SHEET_SIMPLE_TURN)
        sheet.AddPage(&turn);
    else
        sheet.AddPage(&road);
    sheet.AddPage(&drawing);
    // In either kind the turn or road page comes second and the drawing page third, so a page
    // number keeps its place.
    sheet.SetActivePage(s.m_nStartPage);

    int result = kIdCancel;
    if (Driver()) {
        if (sheet.Start()) Driver()(sheet);
        // A sheet the driver leaves running counts as cancelled.
        result = sheet.IsRunning() ? kIdCancel : sheet.Result();
    } else {
        result = sheet.DoModal();
    }

    s.m_nLastPage = sheet.m_nLastPage;
    // Set before the OK test: chain and road are edited through pointers, so their changes outlast
    // a Cancel.
    s.m_bChangedInPlace = car.ChainChanged() || road.RoadChanged();
    if (result != kIdOk) return false;
    s.m_car.m_bWatchPoleAngle = car.m_bWatchPoleAngle;
    // A continuous-turn sheet never added the turn page, so its values go back as they came.
    s.m_turn = turn.m_data;
    s.m_drawing = drawing.m_data;
    return true;
}

bool RunConditionSheet(CLocusManeger& m, ConditionSheetKind kind, bool* pChanged)
{
    // Declared before the guard, so the slot is restored before the runner is destroyed.
    CConditionSheetRunner runner;
    IConditionSheetHook*& slot = App().m_pConditionSheets;
    IConditionSheetHook* const before = slot;
    if (!before) slot = &runner;
    struct Restore {
        IConditionSheetHook*& slot;
        IConditionSheetHook* before;
        ~Restore() { slot = before; }
    } restore{slot, before};
    return kind == SHEET_SIMPLE_TURN ? m.SetSimpleTurnConditions(pChanged) : m.SetContinuousTurnConditions(pChanged);
}
