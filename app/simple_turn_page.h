#pragma once
// The simple-turn page ("旋回条件") of the sheet "単純旋回の条件設定": radius and
// its kind, direction, how the turn starts and ends, the three angle parts,
// the straights, the start heading and point. The decisions live in
// CSimpleTurnPageLogic (model/condition_pages.h); this page binds the controls.
#include "app/prop_sheet.h"
#include "model/condition_pages.h"

// Control ids of the page.
enum SimpleTurnControl : int {
    IDC_ST_SHOW_FIGURE = 1023,
    IDC_ST_RADIUS = 1025,
    IDC_ST_CONVERGE = 1026,
    IDC_ST_ARC = 1027,
    IDC_ST_DIVERGE = 1028,
    IDC_ST_TOTAL = 1029,
    IDC_ST_BEFORE = 1030,
    IDC_ST_AFTER = 1031,
    IDC_ST_START_X = 1032,
    IDC_ST_START_Y = 1033,
    IDC_ST_HEADING = 1018,
    IDC_ST_DIRECTION = 1038,
    IDC_ST_START_METHOD = 1054,
    IDC_ST_CONVERGE_LABEL = 1055,
    IDC_ST_END_METHOD = 1056,
    IDC_ST_DIVERGE_LABEL = 1058,
    IDC_ST_SIGN_LABEL = 1059,
    IDC_ST_RADIUS_KIND = 1083,
    IDC_ST_AUTO_STRAIGHTS = 1096,
};

class CPgSetSingleLocus : public CPropertyPage {
    Q_OBJECT
public:
    CPgSetSingleLocus();

    // The page's members: set before the sheet runs, read back after OK.
    SimpleTurnPageData m_data;
    CSimpleTurnPageLogic& Logic() { return logic_; }

    // The handlers, as the controls call them (tests call them too).
    void OnShowRefFigure();
    void OnSelChangeStartMethod();
    void OnSelChangeEndMethod();
    void OnAutoStraights();
    void OnRadiusChanged();
    void OnKillFocusAngle();

protected:
    void BuildPage() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

private:
    void RebalanceAngles();
    void UpdateAngleLabels();
    void ShowFieldStarts();
    // An angle typed but not yet taken (no focus change before another
    // control acted on it) is taken first.
    void TakeTypedAngles();

    CSimpleTurnPageLogic logic_{m_data};
    bool busy_ = false; // a handler is running (its message box may move the focus)
};
