/*
 * Builds the controls of the page, binds each to its id, and moves values between them and m_data,
 * while logic_, constructed on m_data, takes the decisions about angles, straights and labels. A
 * handler follows one path: UpdateData(true) reads the fields through DoDataExchange, logic_ works
 * on the values, and UpdateData(false) shows the result. A read that is refused ends the path
 * before anything is written back, so the typed text stays. The method, radius and angle handlers
 * share busy_, which drops a handler called from inside another. Angles that were typed but not
 * yet read are taken over before a method or radius change is worked out.
 */
#include "app/simple_turn_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/my_pro_sheet.h"
#include "app/popup_msg.h"
#include "app/ref_figure.h"
#include "model/radius_formula.h"

namespace {

// The captions in the code are Japanese literals, so they are decoded as UTF-8 explicitly.
QString U(const char* s) { return QString::fromUtf8(s); }

using namespace simpleturnpage;

// A combo box that lists its items and takes no typing, so no index other
// than an item's can be read from it.
QComboBox* ListCombo(QWidget* parent, std::initializer_list<const char*> items)
{
    auto* c = new QComboBox(parent);
    c->setEditable(false);
    // The position in the list becomes the index that DoDataExchange stores in m_data, so
    // reordering items changes what a stored index means.
    for (const char* t : items) c->addItem(U(t));
    return c;
}

// The minimum width is the width of one '0' in the edit's font times chars: 6 asks for six digit
// widths, and a larger font widens the field with it.
QLineEdit* Edit(QWidget* parent, int chars = 8)
{
    auto* e = new QLineEdit(parent);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars);
    return e;
}

// Reads a combo index into value unless the box has no selection.
void IndexKeepingValue(CDataExchange& dx, int id, int& value)
{
    // The exchange works on a copy. If the member is 1 and the box has no selection, Qt's index -1
    // arrives in v and the member stays 1. In the other direction v carries the member's value out
    // to the box.
    int v = value;
    dx.Index(id, v);
    if (v >= 0) value = v;
}

// Runs a handler unless one is running already (its message box may move the
// focus, which calls another handler before the first has finished).
template <class F>
void Exclusive(bool& busy, F&& handler)
{
    // The inner call is dropped, not queued. A handler that must have its effect cannot be called
    // from inside another one.
    if (busy) return;
    busy = true;
    handler();
    // A return inside the lambda leaves only the lambda, so the flag is cleared also when a
    // handler gives up early.
    busy = false;
}

} // namespace

CPgSetSingleLocus::CPgSetSingleLocus() : CPropertyPage(U(kTitle))
{
    // The sheet takes its size from its pages before this one is built.
    setMinimumSize(kConditionPageWidth, kConditionPageHeight);
}

// The handlers find the controls by id and not through pointer members, so a new control has to be
// placed in a layout here and also bound below.
void CPgSetSingleLocus::BuildPage()
{
    auto* page = new QVBoxLayout(this);

    // Radius, its kind and the direction.
    auto* radiusBox = new QGroupBox(U("回転半径の値及び指定位置、向き"), this);
    auto* radiusRow = new QHBoxLayout(radiusBox);
    auto* radius = Edit(radiusBox);
    // OnSetActive uses RK_RO as an index into this box, so the items must keep the order of those
    // constants.
    auto* kind = ListCombo(radiusBox, {kRadiusKindItems[0], kRadiusKindItems[1], kRadiusKindItems[2], kRadiusKindItems[3]});
    auto* direction = ListCombo(radiusBox, {kDirectionItems[0], kDirectionItems[1]});
    radiusRow->addWidget(new QLabel(U("半径"), radiusBox));
    radiusRow->addWidget(radius);
    radiusRow->addWidget(new QLabel(U("(m)"), radiusBox));
    radiusRow->addWidget(kind, 1);
    radiusRow->addWidget(direction);
    page->addWidget(radiusBox);

    auto* startBox = new QGroupBox(U("旋回開始方法"), this);
    auto* start = ListCombo(startBox, {kStartMethodItems[0], kStartMethodItems[1]});
    (new QVBoxLayout(startBox))->addWidget(start);
    page->addWidget(startBox);

    auto* endBox = new QGroupBox(U("旋回終了方法"), this);
    auto* end = ListCombo(endBox, {kEndMethodItems[0], kEndMethodItems[1]});
    (new QVBoxLayout(endBox))->addWidget(end);
    page->addWidget(endBox);

    // The three parts and their total.
    auto* angleBox = new QGroupBox(U("旋回角度（°）"), this);
    auto* angles = new QGridLayout(angleBox);
    // These two labels and the sign are kept in variables because UpdateAngleLabels replaces their
    // text later; the plain captions never change.
    auto* convLabel = new QLabel(U("収束部"), angleBox);
    auto* divLabel = new QLabel(U("発散部"), angleBox);
    auto* sign = new QLabel(U("＋"), angleBox);
    auto* conv = Edit(angleBox, 6);
    auto* arc = Edit(angleBox, 6);
    auto* div = Edit(angleBox, 6);
    auto* total = Edit(angleBox, 6);
    // The total only displays logic_.m_dTotalAngle, so the user cannot type in it.
    total->setEnabled(false);
    // Row 0 holds the captions and row 1 the fields. The even columns are the values, the odd ones
    // the signs between them.
    angles->addWidget(convLabel, 0, 0);
    angles->addWidget(new QLabel(U("単純旋回部"), angleBox), 0, 2);
    angles->addWidget(divLabel, 0, 4);
    angles->addWidget(new QLabel(U("合計"), angleBox), 0, 6);
    angles->addWidget(conv, 1, 0);
    angles->addWidget(new QLabel(U("＋"), angleBox), 1, 1);
    angles->addWidget(arc, 1, 2);
    angles->addWidget(sign, 1, 3);
    angles->addWidget(div, 1, 4);
    angles->addWidget(new QLabel(U("＝"), angleBox), 1, 5);
    angles->addWidget(total, 1, 6);
    page->addWidget(angleBox);

    auto* straightBox = new QGroupBox(U("直線長(m)"), this);
    auto* straights = new QGridLayout(straightBox);
    auto* before = Edit(straightBox);
    auto* after = Edit(straightBox);
    auto* autoStraights = new QCheckBox(U("最適値を自動計算"), straightBox);
    straights->addWidget(new QLabel(U("旋回前"), straightBox), 0, 0);
    straights->addWidget(new QLabel(U("旋回後"), straightBox), 0, 1);
    straights->addWidget(before, 1, 0);
    straights->addWidget(after, 1, 1);
    straights->addWidget(autoStraights, 1, 2);
    page->addWidget(straightBox);

    auto* initialBox = new QGroupBox(U("初期値"), this);
    auto* initial = new QHBoxLayout(initialBox);
    auto* headingBox = new QGroupBox(U("車両方向（°）"), initialBox);
    auto* headingRow = new QHBoxLayout(headingBox);
    auto* heading = Edit(headingBox, 6);
    headingRow->addWidget(new QLabel(U("真北に対して"), headingBox));
    headingRow->addWidget(heading);
    auto* pointBox = new QGroupBox(U("初期座標(m)"), initialBox);
    auto* pointRow = new QHBoxLayout(pointBox);
    auto* x = Edit(pointBox);
    auto* y = Edit(pointBox);
    pointRow->addWidget(new QLabel(U("X"), pointBox));
    pointRow->addWidget(x);
    pointRow->addWidget(new QLabel(U("Y"), pointBox));
    pointRow->addWidget(y);
    initial->addWidget(headingBox);
    initial->addWidget(pointBox);
    page->addWidget(initialBox);

    auto* figure = new QPushButton(U("参考図表示"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(figure);
    bottom->addStretch(1);
    page->addLayout(bottom);
    page->addStretch(1);

    Bind(IDC_ST_SIGN_LABEL, sign);
    Bind(IDC_ST_DIVERGE_LABEL, divLabel);
    Bind(IDC_ST_CONVERGE_LABEL, convLabel);
    Bind(IDC_ST_TOTAL, total);
    Bind(IDC_ST_CONVERGE, conv);
    Bind(IDC_ST_DIVERGE, div);
    Bind(IDC_ST_ARC, arc);
    Bind(IDC_ST_RADIUS, radius);
    Bind(IDC_ST_BEFORE, before);
    Bind(IDC_ST_AFTER, after);
    Bind(IDC_ST_HEADING, heading);
    Bind(IDC_ST_DIRECTION, direction);
    Bind(IDC_ST_START_X, x);
    Bind(IDC_ST_START_Y, y);
    Bind(IDC_ST_START_METHOD, start);
    Bind(IDC_ST_END_METHOD, end);
    Bind(IDC_ST_RADIUS_KIND, kind);
    Bind(IDC_ST_AUTO_STRAIGHTS, autoStraights);
    Bind(IDC_ST_SHOW_FIGURE, figure);

    // A key or a click while the imported-outline notice shows only closes it.
    InstallClosePopupOnInput(this);

    // QComboBox::activated and QCheckBox::clicked come only from the user, not from
    // setCurrentIndex or setChecked. Writing values back with UpdateData(false) therefore does not
    // start these handlers again.
    connect(figure, &QPushButton::clicked, this, [this] { OnShowRefFigure(); });
    connect(start, &QComboBox::activated, this, [this] { OnSelChangeStartMethod(); });
    connect(end, &QComboBox::activated, this, [this] { OnSelChangeEndMethod(); });
    connect(autoStraights, &QCheckBox::clicked, this, [this] { OnAutoStraights(); });
    // editingFinished comes on Enter as well as on focus loss. The radius and its kind share one
    // handler, since either one changes what the radius stands for.
    connect(radius, &QLineEdit::editingFinished, this, [this] { OnRadiusChanged(); });
    connect(kind, &QComboBox::activated, this, [this] { OnRadiusChanged(); });
    for (QLineEdit* e : {div, arc, conv})
        connect(e, &QLineEdit::editingFinished, this, [this] { OnKillFocusAngle(); });
}

// Serves both directions: the same list of calls reads the controls into the members and writes
// the members to the controls. A new field needs its line here and its Bind in BuildPage.
void CPgSetSingleLocus::DoDataExchange(CDataExchange& dx)
{
    SimpleTurnPageData& d = m_data;
    dx.Text(IDC_ST_TOTAL, logic_.m_dTotalAngle);
    dx.Text(IDC_ST_CONVERGE, d.m_dConvergeAngle);
    // MinMax gets no control id, only the value and its limits, so each one stays directly behind
    // the Text call of its own field.
    dx.MinMax(d.m_dConvergeAngle, kConvergeRange.lo, kConvergeRange.hi);
    dx.Text(IDC_ST_DIVERGE, d.m_dDivergeAngle);
    dx.MinMax(d.m_dDivergeAngle, kDivergeRange.lo, kDivergeRange.hi);
    dx.Text(IDC_ST_ARC, d.m_dArcAngle);
    dx.MinMax(d.m_dArcAngle, kArcRange.lo, kArcRange.hi);
    dx.Text(IDC_ST_RADIUS, d.m_dRadius);
    dx.MinMax(d.m_dRadius, kRadiusRange.lo, kRadiusRange.hi);
    dx.Text(IDC_ST_BEFORE, d.m_dStraightBefore);
    dx.MinMax(d.m_dStraightBefore, kStraightRange.lo, kStraightRange.hi);
    dx.Text(IDC_ST_AFTER, d.m_dStraightAfter);
    dx.MinMax(d.m_dStraightAfter, kStraightRange.lo, kStraightRange.hi);
    dx.Text(IDC_ST_HEADING, d.m_dHeading);
    dx.MinMax(d.m_dHeading, kHeadingRange.lo, kHeadingRange.hi);
    IndexKeepingValue(dx, IDC_ST_DIRECTION, d.m_nTurnDirection);
    // The start point has no limits, unlike the other typed values.
    dx.Text(IDC_ST_START_X, d.m_dStartX);
    dx.Text(IDC_ST_START_Y, d.m_dStartY);
    IndexKeepingValue(dx, IDC_ST_START_METHOD, d.m_nStartMethod);
    IndexKeepingValue(dx, IDC_ST_END_METHOD, d.m_nEndMethod);
    IndexKeepingValue(dx, IDC_ST_RADIUS_KIND, d.m_nRadiusKind);
    dx.Check(IDC_ST_AUTO_STRAIGHTS, d.m_bAutoStraights);
}

bool CPgSetSingleLocus::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    logic_.OnInit();
    return true;
}

// Brings the page up to date each time it is shown, since the imported outline may have come or
// gone in the meantime. The kind box is enabled first and locked again only while an outline is
// present.
bool CPgSetSingleLocus::OnSetActive()
{
    auto* kind = ControlAs<QComboBox>(IDC_ST_RADIUS_KIND);
    if (kind) kind->setEnabled(true);
    if (logic_.ImportedOutline()) {
        ShowPopupMsg(this, U(kImportedNotice), kImportedNoticeMs);
        // The box has to be set as well as the member: OnKillFocusAngle below reads the box back,
        // and an old index there would replace RK_RO.
        m_data.m_nRadiusKind = RK_RO;
        if (kind) {
            kind->setCurrentIndex(RK_RO);
            kind->setEnabled(false);
        }
    }
    // Called here as a plain recalculation, without any edit having lost the focus.
    OnKillFocusAngle();
    UpdateAngleLabels();
    OnAutoStraights();
    const bool shown = CPropertyPage::OnSetActive();
    // Runs after the base call, so the cursor positions set here are the last ones.
    ShowFieldStarts();
    return shown;
}

// The fields are read first so that CanLeave judges what is on screen. Either refusal keeps the
// page active.
bool CPgSetSingleLocus::OnKillActive()
{
    if (!UpdateData(true)) return false;
    if (!logic_.CanLeave()) return false;
    return CPropertyPage::OnKillActive();
}

// Finds edits the user has typed in by QLineEdit's modified flag, which typing sets and setText
// clears. Ranges are not tested here; the UpdateData(true) that follows in each caller does that.
void CPgSetSingleLocus::TakeTypedAngles()
{
    bool typed = false;
    const std::pair<int, double*> edits[] = {{IDC_ST_CONVERGE, &m_data.m_dConvergeAngle},
                                             {IDC_ST_ARC, &m_data.m_dArcAngle},
                                             {IDC_ST_DIVERGE, &m_data.m_dDivergeAngle}};
    for (const auto& [id, member] : edits) {
        auto* e = ControlAs<QLineEdit>(id);
        if (!e || !e->isModified()) continue;
        // Cleared even if the text is no number. The member then keeps its earlier value, and the
        // text is not tried here again until the user types.
        e->setModified(false);
        // Only the angle edits: the method combos may already show their new choice.
        if (const auto v = DdxParseDouble(e->text().toStdString())) {
            *member = *v;
            typed = true;
        }
    }
    // Called once after the loop, so logic_ sees all the typed parts together.
    if (typed) logic_.OnAngleEdited();
}

// Needed after each UpdateData(false), because new text leaves the cursor of a QLineEdit at its
// end. The focused edit is skipped so that the caret does not jump while the user works in it.
void CPgSetSingleLocus::ShowFieldStarts()
{
    // A long value (a computed angle) shows its leading digits, not its last ones.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (!e->hasFocus()) e->setCursorPosition(0);
}

// Texts and enabled states come from logic_, so this belongs after m_data has taken the new
// choice.
void CPgSetSingleLocus::UpdateAngleLabels()
{
    if (auto* l = ControlAs<QLabel>(IDC_ST_CONVERGE_LABEL)) l->setText(U(logic_.ConvergeLabel()));
    if (auto* l = ControlAs<QLabel>(IDC_ST_DIVERGE_LABEL)) l->setText(U(logic_.DivergeLabel()));
    if (auto* l = ControlAs<QLabel>(IDC_ST_SIGN_LABEL)) l->setText(U(logic_.SignLabel()));
    if (QWidget* e = Control(IDC_ST_CONVERGE)) e->setEnabled(logic_.ConvergeEnabled());
    if (QWidget* e = Control(IDC_ST_DIVERGE)) e->setEnabled(logic_.DivergeEnabled());
}

// Takes no busy_ guard itself, since its three callers hold it already and a second guard would
// drop the call.
void CPgSetSingleLocus::RebalanceAngles()
{
    if (!UpdateData(true)) return;
    // With a result other than Done, the fields and labels stay as they are.
    if (logic_.RebalanceAngles() != CSimpleTurnPageLogic::Rebalance::Done) return;
    UpdateData(false);
    ShowFieldStarts();
    UpdateAngleLabels();
}

void CPgSetSingleLocus::OnSelChangeStartMethod()
{
    // The combo already shows the new method, but this handler has not read it yet.
    // BeforeStartMethodChange has to run before RebalanceAngles reads the box.
    Exclusive(busy_, [this] {
        TakeTypedAngles();
        logic_.BeforeStartMethodChange();
        RebalanceAngles();
    });
}

void CPgSetSingleLocus::OnSelChangeEndMethod()
{
    // Same order as for the start method: typed angles, the step before the change, then the read
    // of the new index.
    Exclusive(busy_, [this] {
        TakeTypedAngles();
        logic_.BeforeEndMethodChange();
        RebalanceAngles();
    });
}

void CPgSetSingleLocus::OnRadiusChanged()
{
    Exclusive(busy_, [this] {
        TakeTypedAngles();
        // The read comes first so that CheckRadius sees the new radius and kind; angles are
        // rebalanced only if it accepts them.
        if (UpdateData(true) && logic_.CheckRadius()) RebalanceAngles();
    });
}

void CPgSetSingleLocus::OnKillFocusAngle()
{
    Exclusive(busy_, [this] {
        if (!UpdateData(true)) return;
        logic_.OnAngleEdited();
        UpdateData(false);
        ShowFieldStarts();
        // The angles are in m_data now, so TakeTypedAngles must not count them as newly typed.
        for (int id : {IDC_ST_CONVERGE, IDC_ST_ARC, IDC_ST_DIVERGE})
            if (auto* e = ControlAs<QLineEdit>(id)) e->setModified(false);
    });
}

void CPgSetSingleLocus::OnAutoStraights()
{
    // The box decides the enabling even when another field cannot be read.
    if (ControlAccess* c = Controls(); c && c->Has(IDC_ST_AUTO_STRAIGHTS))
        m_data.m_bAutoStraights = c->GetCheck(IDC_ST_AUTO_STRAIGHTS);
    // The straights are worked out only from a complete read. With the box off nothing is written,
    // so both fields keep their last values and can be edited from there.
    if (UpdateData(true) && m_data.m_bAutoStraights != 0) {
        logic_.ApplyAutoStraights();
        UpdateData(false);
        ShowFieldStarts();
    }
    // Stands outside the condition, so the two edits follow the box also when it is switched off
    // or a field was refused.
    for (int id : {IDC_ST_BEFORE, IDC_ST_AFTER})
        if (QWidget* e = Control(id)) e->setEnabled(logic_.StraightsEnabled());
}

void CPgSetSingleLocus::OnShowRefFigure() { ShowRefFigureWnd(this); }
