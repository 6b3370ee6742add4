/*
 * Builds the three settings pages in Qt and runs them as one modal sheet. Each page's BuildPage
 * creates its widgets and binds them by control id to the field struct f, which the sheet's data
 * exchange then fills and reads. COperationSettings loads those structs from the application
 * before the sheet runs, and Finish takes them back according to the result. A picked background
 * colour goes to the application at once, so Finish has to settle it after Cancel as well.
 */
#include "app/op_settings_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/main_frame.h"
#include "app/vantrel_app.h"
#include "platform/profile.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Every window of the main frame repaints: the views take the colour and
// the scale-bar settings from the application when they paint.
void RedrawMainWindow(CVantrelApp& app)
{
    CMainFrame* frame = app.MainFrame();
    if (!frame) return;
    frame->update();
    // findChildren searches the whole widget tree, so views nested inside the MDI child windows
    // are reached too. update only queues a paint, so calling it on many widgets does not paint
    // them one by one here.
    for (QWidget* w : frame->findChildren<QWidget*>()) w->update();
}

} // namespace

// ------------------------------------------------------------------ DXF page

CGSetPageDXF::CGSetPageDXF() : CPropertyPage(U("DXF入出力")) {}

void CGSetPageDXF::BuildPage()
{
    auto* outer = new QGroupBox(U("DXFファイル入出力の設定"), this);
    auto* metre = new QRadioButton(U("CAD1単位＝1メートル"), outer);
    auto* milli = new QRadioButton(U("CAD1単位＝1ミリメートル"), outer);
    Bind(IDC_CAD_UNIT, metre);
    // The radio group takes consecutive ids from IDC_CAD_UNIT, so 1037 stands for unit 0 and 1038
    // for unit 1. Both buttons share the parent outer, which makes Qt treat them as mutually
    // exclusive.
    Bind(IDC_CAD_UNIT + 1, milli);
    auto* inner = new QGroupBox(U("走行路データ読込時の許容誤差"), outer);
    auto* tol = new QLineEdit(inner);
    Bind(IDC_DXF_TOLERANCE, tol);

    auto* il = new QVBoxLayout(inner);
    il->addWidget(tol);
    auto* ol = new QVBoxLayout(outer);
    ol->addWidget(metre);
    ol->addWidget(milli);
    ol->addWidget(inner);
    auto* top = new QVBoxLayout(this);
    top->addWidget(outer);
    top->addStretch();
}

// ------------------------------------------------------------- colour swatch

CBackColorSwatch::CBackColorSwatch(const platform::Color* color, QWidget* parent) : QFrame(parent), color_(color)
{
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setFixedSize(24, 24);
    setCursor(Qt::PointingHandCursor);
}

void CBackColorSwatch::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    // The colour is read through the pointer at each paint, so a change of the edited colour needs
    // a repaint but no setter.
    const platform::Color c = *color_;
    p.fillRect(contentsRect(), QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)));
}

void CBackColorSwatch::mouseReleaseEvent(QMouseEvent* e)
{
    // The click counts on release and inside the frame, so dragging off the swatch before letting
    // go drops it.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
    QFrame::mouseReleaseEvent(e);
}

// ----------------------------------------------------------------- view page

CGSetPageView::CGSetPageView(platform::Color start) : CPropertyPage(U("画面表示")), f(start) {}

void CGSetPageView::BuildPage()
{
    auto* tipsBox = new QGroupBox(U("結果画面のツールチップ"), this);
    auto* tips = new QCheckBox(U("表示する"), tipsBox);
    Bind(IDC_SHOW_TOOLTIPS, tips);
    auto* tipsNote = new QLabel(U("ON/OFFは次に開いたウインドウから有効になります"), tipsBox);
    tipsNote->setWordWrap(true);
    auto* tl = new QVBoxLayout(tipsBox);
    tl->addWidget(tips);
    tl->addWidget(tipsNote);

    auto* colorBox = new QGroupBox(U("背景色（画面表示のみ）"), this);
    // The swatch keeps the address of the page's own m_clrEdit, so it shows the colour being
    // edited and not the one kept.
    swatch_ = new CBackColorSwatch(&f.m_clrEdit, colorBox);
    swatch_->setObjectName("static1312");
    connect(swatch_, &CBackColorSwatch::clicked, this, [this] { OnClickColor(); });
    auto* colorNote = new QLabel(U("※クリックで変更できます。選択した色は全背景色に反映されます"), colorBox);
    colorNote->setWordWrap(true);
    auto* cl = new QHBoxLayout(colorBox);
    cl->addWidget(swatch_, 0, Qt::AlignTop);
    cl->addWidget(colorNote, 1);

    auto* top = new QVBoxLayout(this);
    top->addWidget(tipsBox);
    top->addWidget(colorBox);
    top->addStretch();
}

void CGSetPageView::OnClickColor()
{
    // PickColor has already stored the new colour and run the preview when it returns true; on
    // cancel nothing has changed and no repaint is needed.
    if (!f.PickColor(preview_)) return;
    if (swatch_) swatch_->repaint();
}

// ---------------------------------------------------------------- scale page

CGSetPageScale::CGSetPageScale() : CPropertyPage(U("スケール表示")) {}

void CGSetPageScale::BuildPage()
{
    auto* whenBox = new QGroupBox(U("表示のタイミング"), this);
    auto* how = new QComboBox(whenBox);
    how->addItems({U("常に表示"), U("トレペモードのみ"), U("表示しない")});
    Bind(IDC_SCALE_HOW2SHOW, how);
    // activated is emitted for a user's choice only, not when code sets the index, so OnInitDialog
    // sets the first enabled state itself.
    connect(how, &QComboBox::activated, this, [this] { OnSelChangeHow2Show(); });
    auto* wl = new QVBoxLayout(whenBox);
    wl->addWidget(how);

    auto* whereBox = new QGroupBox(U("表示位置"), this);
    // The order here is the stored position: index 2, id 1090, is the top right corner. The grid
    // below places each button in its matching corner, so the two must change together.
    const char* corners[] = {"左上", "左下", "右上", "右下"};
    QRadioButton* radio[4];
    for (int k = 0; k < 4; ++k) {
        radio[k] = new QRadioButton(U(corners[k]), whereBox);
        Bind(IDC_SCALE_POSITION + k, radio[k]);
    }
    // The two on the right carry their text on the left.
    radio[2]->setLayoutDirection(Qt::RightToLeft);
    radio[3]->setLayoutDirection(Qt::RightToLeft);
    auto* offBox = new QGroupBox(U("オフセット（ピクセル単位）"), whereBox);
    auto* ox = new QLineEdit(offBox);
    auto* oy = new QLineEdit(offBox);
    Bind(IDC_SCALE_OFFSET_X, ox);
    Bind(IDC_SCALE_OFFSET_Y, oy);
    auto* ol = new QGridLayout(offBox);
    ol->addWidget(new QLabel(U("横方向（内側）"), offBox), 0, 0);
    ol->addWidget(ox, 0, 1);
    ol->addWidget(new QLabel(U("縦方向（内側）"), offBox), 1, 0);
    ol->addWidget(oy, 1, 1);

    auto* gl = new QGridLayout(whereBox);
    gl->addWidget(radio[0], 0, 0, Qt::AlignLeft | Qt::AlignTop);
    gl->addWidget(radio[2], 0, 2, Qt::AlignRight | Qt::AlignTop);
    gl->addWidget(offBox, 1, 1);
    gl->addWidget(radio[1], 2, 0, Qt::AlignLeft | Qt::AlignBottom);
    gl->addWidget(radio[3], 2, 2, Qt::AlignRight | Qt::AlignBottom);

    auto* top = new QVBoxLayout(this);
    top->addWidget(whenBox);
    top->addWidget(whereBox);
    top->addStretch();
}

bool CGSetPageScale::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Uses the choice loaded before the sheet ran, so a bar set to stay hidden opens with its
    // corner buttons and insets already disabled.
    EnableScaleControls(GSetScaleFields::ControlsEnabled(f.m_nHow2Show));
    return true;
}

void CGSetPageScale::OnSelChangeHow2Show()
{
    // Only the choice is read: an inset being typed is checked when the page is left.
    if (auto* how = ControlAs<QComboBox>(IDC_SCALE_HOW2SHOW)) f.m_nHow2Show = how->currentIndex();
    EnableScaleControls(GSetScaleFields::ControlsEnabled(f.m_nHow2Show));
}

void CGSetPageScale::EnableScaleControls(bool enable)
{
    // The same controls whose values Exchange skips on reading while the bar is off. The int casts
    // give the list a single element type, because adding a number to an enum id already yields
    // int.
    for (int id : {int(IDC_SCALE_OFFSET_X), int(IDC_SCALE_OFFSET_Y), IDC_SCALE_POSITION + 0,
                   IDC_SCALE_POSITION + 1, IDC_SCALE_POSITION + 2, IDC_SCALE_POSITION + 3})
        if (QWidget* w = Control(id)) w->setEnabled(enable);
}

// --------------------------------------------------------------- the sheet

COperationSettings::COperationSettings(CVantrelApp& app)
    : view(app.m_nJdnBackColor), app_(app), sheet_(U(kOpSettingsCaption), nullptr, 0)
{
    // The colour is not loaded here: the view page took it in its constructor, which is what
    // leaves the starting colour available for Cancel.
    FillOperationPages(app_, dxf.f, view.f, scale.f);
    view.SetPreview([&app](platform::Color c) {
        app.m_nJdnBackColor = c;
        RedrawMainWindow(app);
    });
    sheet_.AddPage(&dxf);
    sheet_.AddPage(&view);
    sheet_.AddPage(&scale);
}

// sheet_ is declared after the pages and so is destroyed before them, while the page pointers it
// was given are still valid.
COperationSettings::~COperationSettings() = default;

void COperationSettings::Finish(int result)
{
    if (result == kIdOk) {
        ApplyOperationPages(app_, dxf.f, view.f, scale.f, platform::Profile());
        app_.FillAppContext(); // the model's copy of the CAD unit and the tolerance
    }
    // Runs for every result, since the preview may have changed the application's colour. If white
    // was the start and red was picked, Cancel leaves m_clrBack white and this puts white back;
    // after an OK that reached the page, m_clrBack is already red.
    FinishOperationPages(app_, view.f);
    RedrawMainWindow(app_);
}

void CVantrelApp::OnOperationSettings()
{
    COperationSettings run(*this);
    // DoModal finishes before Finish starts, so the fields hold their final values when they are
    // taken over.
    run.Finish(run.Sheet().DoModal());
}
