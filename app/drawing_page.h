#pragma once
// The drawing-conditions page ("描画条件の設定"), third page of both
// turning-condition sheets: drawing step, drawing and DXF options, the
// required-width search, the chain's follow method and the tracing-paper
// weight, which it previews when the slider is released.
#include "app/prop_sheet.h"
#include "model/condition_pages.h"

class QSlider;

enum DrawingControl : int {
    IDC_DC_DRAW_STEP = 1000,
    IDC_DC_STEER_INCREMENTS = 1010,
    IDC_DC_AXLE_LINES = 1011,
    IDC_DC_REQUIRED_WIDTH = 1012,
    IDC_DC_DXF_WITH_ROAD = 1014,
    IDC_DC_ARROWS = 1051,
    IDC_DC_RADIUS_CIRCLES = 1056,
    IDC_DC_SEARCH_RANGE = 1060,
    IDC_DC_TRACE_SLIDER = 1061,
    IDC_DC_FOLLOW_METHOD = 1065,
};

class CPgSetDrawingCondition : public CPropertyPage {
    Q_OBJECT
public:
    CPgSetDrawingCondition();

    // The page's members: set before the sheet runs, read back after OK.
    DrawingPageData m_data;

    QSlider* TraceSlider() const { return m_sliderTrace; }

    // The handlers, as the controls call them.
    void OnShowSteerIncrements();
    void OnCalcRequiredWidth();
    void OnDrawRadiusCircles();
    void OnTraceSliderReleased();

protected:
    void BuildPage() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnOK() override;
    void OnCancel() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateSearchRangeEnable();

    QSlider* m_sliderTrace = nullptr;
    bool m_bPreviewed = false; // the slider was released since the page opened
};
