/*
 * Builds the drawing-conditions page and keeps its widgets and m_data in step. BuildPage creates
 * the widgets and binds them to control ids, through which DoDataExchange moves the members. The
 * trace weight goes its own way: OnInitDialog puts it into the slider and OnKillActive reads it
 * back. Clicks on three of the check boxes go on to functions of the drawingpage namespace, while
 * releasing the slider previews the weight through the application until OnCancel undoes it.
 */
#include "app/drawing_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QVBoxLayout>

#include "app/my_pro_sheet.h"
#include "app/vantrel_app.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

using namespace drawingpage;

QCheckBox* Check(QWidget* parent, const char* text) { return new QCheckBox(U(text), parent); }

// Word wrap lets a long note break into lines instead of forcing the page wider.
QLabel* Note(QWidget* parent, const char* text)
{
    auto* l = new QLabel(U(text), parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

CPgSetDrawingCondition::CPgSetDrawingCondition() : CPropertyPage(U(kTitle))
{
    // The sheet takes its size from its pages before this one is built.
    setMinimumSize(kConditionPageWidth, kConditionPageHeight);
}

void CPgSetDrawingCondition::BuildPage()
{
    auto* page = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* stepBox = new QGroupBox(U("描画ステップ"), this);
    auto* stepRow = new QHBoxLayout(stepBox);
    auto* step = new QLineEdit(stepBox);
    stepRow->addWidget(step);
    stepRow->addWidget(new QLabel(U("m"), stepBox));
    auto* dxfBox = new QGroupBox(U("DXF出力時"), this);
    auto* dxf = new QVBoxLayout(dxfBox);
    auto* withRoad = Check(dxfBox, "走行路も出力する");
    auto* circles = Check(dxfBox, "最外車両半径～内側半径を描く");
    dxf->addWidget(withRoad);
    dxf->addWidget(circles);
    top->addWidget(stepBox);
    top->addWidget(dxfBox, 1);
    page->addLayout(top);

    auto* otherBox = new QGroupBox(U("その他"), this);
    auto* other = new QVBoxLayout(otherBox);
    auto* steer = Check(otherBox, "各回のハンドル増分を表示する");
    auto* axles = Check(otherBox, "車軸間距離を描く");
    auto* arrows = Check(otherBox, "進行方向矢印の表示");
    other->addWidget(steer);
    other->addWidget(axles);
    other->addWidget(arrows);
    auto* widthBox = new QGroupBox(U("最大幅員計算"), otherBox);
    auto* width = new QGridLayout(widthBox);
    auto* runWidth = Check(widthBox, "実行する");
    auto* range = new QLineEdit(widthBox);
    width->addWidget(runWidth, 0, 0);
    width->addWidget(new QLabel(U("探査レンジ"), widthBox), 0, 1);
    width->addWidget(range, 0, 2);
    width->addWidget(Note(widthBox, "※探査レンジ･･･作図ピッチにもよりますが連続旋回時は小さめ、単純旋回時には大きめ"), 1, 0, 1, 3);
    width->addWidget(Note(widthBox, "指定可能な範囲は5～40"), 2, 0, 1, 3);
    other->addWidget(widthBox);
    page->addWidget(otherBox);

    auto* traceBox = new QGroupBox(U("トレペモードの透過率"), this);
    auto* trace = new QGridLayout(traceBox);
    m_sliderTrace = new QSlider(Qt::Horizontal, traceBox);
    m_sliderTrace->setTickPosition(QSlider::NoTicks);
    trace->addWidget(m_sliderTrace, 0, 0, 1, 2);
    trace->addWidget(new QLabel(U("淡"), traceBox), 1, 0, Qt::AlignLeft);
    trace->addWidget(new QLabel(U("濃"), traceBox), 1, 1, Qt::AlignRight);
    trace->addWidget(Note(traceBox, "※トレペモードはウインドウズのバージョン2000、XP以降で有効です"), 2, 0, 1, 2);
    page->addWidget(traceBox);

    auto* methodBox = new QGroupBox(U("演算方法"), this);
    auto* method = new QVBoxLayout(methodBox);
    auto* follow = new QComboBox(methodBox);
    follow->setEditable(false); // a list: no typed text, no index outside the items
    // The position in this list is the number stored in m_nFollowMethod, so reordering the items
    // would change what a stored number selects.
    for (const char* t : kFollowMethodItems) follow->addItem(U(t));
    method->addWidget(follow);
    method->addWidget(Note(methodBox, "※ポールトレーラの場合、トラクタ以外の演算方法は「作者オリジナル」で固定です"));
    page->addWidget(methodBox);
    // The stretch takes up spare height, so the groups stay together at the top.
    page->addStretch(1);

    // Except for the slider, which also has a member pointer, the exchange and the handlers find
    // these widgets by id alone. A new control needs its Bind here as well as its line in
    // DoDataExchange.
    Bind(IDC_DC_TRACE_SLIDER, m_sliderTrace);
    Bind(IDC_DC_DRAW_STEP, step);
    Bind(IDC_DC_STEER_INCREMENTS, steer);
    Bind(IDC_DC_AXLE_LINES, axles);
    Bind(IDC_DC_REQUIRED_WIDTH, runWidth);
    Bind(IDC_DC_DXF_WITH_ROAD, withRoad);
    Bind(IDC_DC_ARROWS, arrows);
    Bind(IDC_DC_RADIUS_CIRCLES, circles);
    Bind(IDC_DC_SEARCH_RANGE, range);
    Bind(IDC_DC_FOLLOW_METHOD, follow);

    // The clicked signal comes from the user's action and not from setChecked, so setting a box
    // from code does not run its handler.
    connect(steer, &QCheckBox::clicked, this, [this] { OnShowSteerIncrements(); });
    connect(runWidth, &QCheckBox::clicked, this, [this] { OnCalcRequiredWidth(); });
    connect(circles, &QCheckBox::clicked, this, [this] { OnDrawRadiusCircles(); });
    // A release after a drag or a click on the groove previews; keys do not.
    m_sliderTrace->installEventFilter(this);
}

bool CPgSetDrawingCondition::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the release before the slider does, but with the slider's default tracking a
    // drag has already updated its value.
    if (watched == m_sliderTrace && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OnTraceSliderReleased();
    }
    // The release is passed on rather than swallowed, so the slider can still end its own drag.
    return CPropertyPage::eventFilter(watched, event);
}

// The order of the calls decides which error the user sees first: with both numbers wrong, the
// draw step is reported and the search range is not reached.
void CPgSetDrawingCondition::DoDataExchange(CDataExchange& dx)
{
    DrawingPageData& d = m_data;
    dx.Text(IDC_DC_DRAW_STEP, d.m_dDrawStep);
    dx.MinMax(d.m_dDrawStep, kDrawStepLo, kDrawStepHi);
    dx.Check(IDC_DC_STEER_INCREMENTS, d.m_bShowSteerIncrements);
    dx.Check(IDC_DC_AXLE_LINES, d.m_bDrawAxleLines);
    dx.Check(IDC_DC_REQUIRED_WIDTH, d.m_bCalcRequiredWidth);
    dx.Check(IDC_DC_DXF_WITH_ROAD, d.m_bDxfWithRoad);
    dx.Check(IDC_DC_ARROWS, d.m_bShowArrows);
    dx.Check(IDC_DC_RADIUS_CIRCLES, d.m_bDrawRadiusCircles);
    // Exchanged and checked whether or not the width search is switched on.
    dx.Text(IDC_DC_SEARCH_RANGE, d.m_dSearchRange);
    dx.MinMax(d.m_dSearchRange, kSearchRangeLo, kSearchRangeHi);
    // No selection reads as -1, which the manager never takes as a method.
    dx.Index(IDC_DC_FOLLOW_METHOD, d.m_nFollowMethod);
}

// BuildPage must have run by now, since the slider is used without a null check.
bool CPgSetDrawingCondition::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The range goes first because setValue clamps to the current one: a new slider runs from 0 to
    // 99, so a larger weight would be cut to 99.
    m_sliderTrace->setRange(kTraceLo, kTraceHi);
    m_sliderTrace->setValue(m_data.m_nTraceWeight);
    return true;
}

// Runs at each activation, so the edit's enabled state follows the check box as it then stands.
bool CPgSetDrawingCondition::OnSetActive()
{
    UpdateSearchRangeEnable();
    return CPropertyPage::OnSetActive();
}

bool CPgSetDrawingCondition::OnKillActive()
{
    // The exchange skips the slider, so its value enters m_data here. It is stored before the base
    // call and therefore stays even if that refuses to leave the page.
    m_data.m_nTraceWeight = m_sliderTrace->value();
    return CPropertyPage::OnKillActive();
}

void CPgSetDrawingCondition::OnOK()
{
    // The namespace must be spelled out, as a plain OnOK here would name the member function. It
    // gets m_data before the base class does its part.
    drawingpage::OnOK(m_data);
    CPropertyPage::OnOK();
}

void CPgSetDrawingCondition::UpdateSearchRangeEnable()
{
    ControlAccess* c = Controls();
    if (!c) return;
    // The member takes the box's state at once, ahead of any save. A Cancel still drops it,
    // because the runner reads m_data back only after OK.
    m_data.m_bCalcRequiredWidth = c->GetCheck(IDC_DC_REQUIRED_WIDTH);
    if (QWidget* e = Control(IDC_DC_SEARCH_RANGE)) e->setEnabled(m_data.m_bCalcRequiredWidth != 0);
}

void CPgSetDrawingCondition::OnCalcRequiredWidth()
{
    const bool checked = Controls()->GetCheck(IDC_DC_REQUIRED_WIDTH) != 0;
    drawingpage::OnCalcRequiredWidthClicked(m_data, checked);
    // Comes last and reads the box again, so the control decides the member's final state whatever
    // the call before left in it.
    UpdateSearchRangeEnable();
}

void CPgSetDrawingCondition::OnDrawRadiusCircles()
{
    // Passes on the box's state only; m_bDrawRadiusCircles follows at the next saving exchange.
    drawingpage::OnDrawRadiusCirclesClicked(Controls()->GetCheck(IDC_DC_RADIUS_CIRCLES) != 0);
}

void CPgSetDrawingCondition::OnShowSteerIncrements() { drawingpage::OnShowSteerIncrementsClicked(); }

void CPgSetDrawingCondition::OnTraceSliderReleased()
{
    // Any left-button release counts, even one that leaves the weight as it was. The preview takes
    // the slider's value directly, and m_data keeps its old weight until OnKillActive.
    m_bPreviewed = true;
    TheApp().PreviewTraceAlpha(m_sliderTrace->value());
}

void CPgSetDrawingCondition::OnCancel()
{
    // The weight was not taken over: the translucent window shows the kept one again.
    if (m_bPreviewed) TheApp().PreviewTraceAlpha(App().m_iTraceWeight);
}
