/*
 * Edits the dimensions, colours, imported shape and loads of the vehicle unit behind m_pSizeData
 * and shows a preview of it. Values travel in two stages: LoadFields copies them from m_pSizeData
 * to the page's members and on to the controls, and StoreFields goes the opposite way. When the
 * user leaves one of the live edits or chooses an axle line mode, OnFieldChanged stores, redraws
 * and loads again. Import, discard and page activation also renew the enabled states, which depend
 * on the data. Opening the loads first commits the sizes to the unit, after a short notice has
 * been shown.
 */
#include "app/size_page.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/car_preview.h"
#include "app/load_page.h"
#include "app/popup_msg.h"
#include "app/qt_canvas.h"
#include "app/size_sheet.h"
#include "dxf/cad_color.h"
#include "model/car_size_data.h"
#include "model/center_bone.h"
#include "model/vehicle_sheet_hook.h"
#include "platform/user_services.h"

namespace {

// The captions are Japanese literals in UTF-8, so they are decoded explicitly.
QString Q(const char* s) { return QString::fromUtf8(s); }

constexpr int kTypeListId = 1000;

// The edits whose focus loss takes the page's values over.
constexpr int kLiveEdits[] = {IDC_SIZE_WHEELBASE, IDC_SIZE_TRACK, IDC_SIZE_COUPLING_X, IDC_SIZE_COUPLING_Y,
                              IDC_SIZE_REAR,      IDC_SIZE_FRONT, IDC_SIZE_LEFT,       IDC_SIZE_RIGHT};

} // namespace

// ---- colour swatch --------------------------------------------------------

CColorSwatch::CColorSwatch(std::function<QColor()> colour, QWidget* parent) : QWidget(parent), colour_(std::move(colour))
{
    setMinimumSize(40, 20);
    setCursor(Qt::PointingHandCursor);
}

// The swatch holds no colour of its own. It asks the callback at each paint, so after a colour
// change a call to update() is enough.
void CColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), colour_ ? colour_() : palette().window().color());
    p.setPen(Qt::black);
    // A one-pixel outline is drawn one pixel beyond the width and height of its rectangle. For a
    // swatch 40 wide, the reduced rectangle puts the right edge on column 39, the last visible
    // one.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CColorSwatch::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) emit clicked();
}

// ---- stored vehicle types ---------------------------------------------------

CCarTypeSelectDlg::CCarTypeSelectDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Q(kPresetDialogCaption));
    m_comboTypes = new QComboBox(this);
    // Object names are a letter for the kind of control followed by its id, here "c1000"; the page
    // names its edits, combo and preview the same way.
    m_comboTypes->setObjectName(QStringLiteral("c%1").arg(kTypeListId));
    m_comboTypes->setMinimumWidth(260);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Q("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_comboTypes);
    layout->addWidget(buttons);
}

// The list is filled here and not in the constructor, because the caller sets m_nUnitIndex after
// constructing the dialog. With no names for that unit the index stays -1.
int CCarTypeSelectDlg::exec()
{
    m_comboTypes->clear();
    for (const std::string& name : SizePresetNames(m_nUnitIndex)) m_comboTypes->addItem(QString::fromStdString(name));
    m_comboTypes->setCurrentIndex(0);
    return QDialog::exec();
}

void CCarTypeSelectDlg::accept()
{
    // Taken over only on OK; Cancel leaves m_nSelection as it was.
    m_nSelection = m_comboTypes->currentIndex();
    QDialog::accept();
}

// ---- the page -----------------------------------------------------------------

CPgSetCarSize::CPgSetCarSize() : CPropertyPage(Q(kSizePageCaption))
{
    // One click on the loads button leads to one OnLoadTimer, kLoadTimerMs later.
    m_loadTimer.setSingleShot(true);
    m_loadTimer.setInterval(kLoadTimerMs);
    connect(&m_loadTimer, &QTimer::timeout, this, [this] { OnLoadTimer(); });
}

CPgSetCarSize::~CPgSetCarSize()
{
    // The edits outlive this part of the page while QWidget deletes them.
    for (int id : kLiveEdits)
        if (QWidget* w = Control(id)) w->removeEventFilter(this);
    m_loadTimer.stop();
}

void CPgSetCarSize::BuildPage()
{
    // Creates an edit, names it and binds it in one step, so each field built this way is
    // reachable through Control(id).
    const auto edit = [this](int id, bool readOnly = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("e%1").arg(id));
        e->setMaximumWidth(90);
        if (readOnly) e->setEnabled(false);
        Bind(id, e);
        return e;
    };
    const auto group = [this](const char* title) { return new QGroupBox(Q(title), this); };
    // The label has no parent and the edit has the page as parent; adding them to a grid that is
    // set on a group box makes them children of that box. They remain descendants of the page,
    // which the isAncestorOf test in eventFilter relies on.
    const auto row = [](QGridLayout* g, int r, const char* label, QWidget* w) {
        g->addWidget(new QLabel(Q(label)), r, 0);
        g->addWidget(w, r, 1);
    };

    // Left: the numbers.
    QGroupBox* outer = group("外寸");
    auto* outerGrid = new QGridLayout(outer);
    // Length and width are for display only, so they are disabled and have no place in kLiveEdits.
    row(outerGrid, 0, "全長", edit(IDC_SIZE_LENGTH, true));
    row(outerGrid, 1, "全幅", edit(IDC_SIZE_WIDTH, true));

    QGroupBox* axle = group("車軸");
    auto* axleGrid = new QGridLayout(axle);
    row(axleGrid, 0, "軸距", edit(IDC_SIZE_WHEELBASE));
    row(axleGrid, 1, "車軸幅", edit(IDC_SIZE_TRACK));

    QGroupBox* over = group("オーバーハング");
    auto* overGrid = new QGridLayout(over);
    row(overGrid, 0, "前", edit(IDC_SIZE_FRONT));
    row(overGrid, 1, "後", edit(IDC_SIZE_REAR));
    row(overGrid, 2, "左", edit(IDC_SIZE_LEFT));
    row(overGrid, 3, "右", edit(IDC_SIZE_RIGHT));

    QGroupBox* lines = group("車軸の描画");
    auto* linesBox = new QVBoxLayout(lines);
    auto* combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("c%1").arg(IDC_SIZE_AXLE_LINES));
    // The item order gives the index of the mode, so it follows kAxleLineModeNames.
    for (const char* name : kAxleLineModeNames) combo->addItem(Q(name));
    Bind(IDC_SIZE_AXLE_LINES, combo);
    linesBox->addWidget(combo);
    // activated comes only when the user chooses. The index that LoadFields writes back therefore
    // does not call OnFieldChanged again.
    connect(combo, &QComboBox::activated, this, [this](int) { OnFieldChanged(); });

    QGroupBox* coupling = group("トレーラの連結位置");
    auto* couplingGrid = new QGridLayout(coupling);
    row(couplingGrid, 0, "X", edit(IDC_SIZE_COUPLING_X));
    row(couplingGrid, 1, "Y", edit(IDC_SIZE_COUPLING_Y));
    auto* couplingNote = new QLabel(Q(kCouplingNote), coupling);
    couplingNote->setWordWrap(true);
    couplingGrid->addWidget(couplingNote, 2, 0, 1, 2);
    auto* kingPin = new QLabel(Q(kKingPinNote), coupling);
    m_wndKingPinNote = kingPin;
    Bind(IDC_SIZE_KINGPIN_NOTE, kingPin);
    couplingGrid->addWidget(kingPin, 3, 0, 1, 2);

    auto* presets = new QPushButton(Q("登録済みデータから選択"), this);
    Bind(IDC_SIZE_PRESETS, presets);
    connect(presets, &QPushButton::clicked, this, [this] { OnSelectType(); });

    auto* left = new QVBoxLayout;
    left->addWidget(outer);
    left->addWidget(axle);
    left->addWidget(over);
    left->addWidget(lines);
    left->addWidget(coupling);
    left->addWidget(presets);
    left->addWidget(new QLabel(Q("※単位 (m)"), this));
    left->addStretch();

    // Right: the picture, the colours, the import and the loads.
    QGroupBox* shape = group("現在の形状");
    auto* shapeBox = new QVBoxLayout(shape);
    m_wndPreview = new CCarPreviewStatic(shape);
    m_wndPreview->setObjectName(QStringLiteral("p%1").arg(IDC_SIZE_PREVIEW));
    m_wndPreview->setMinimumSize(220, 220);
    m_wndPreview->m_bTilted = true;
    Bind(IDC_SIZE_PREVIEW, m_wndPreview);
    shapeBox->addWidget(m_wndPreview);

    QGroupBox* colours = group("描画色(クリックで変更)");
    auto* colourRow = new QHBoxLayout(colours);
    // The pointer is looked up at each paint, so m_pSizeData may be set after the page is built.
    // While it is null the swatch has the window's colour.
    auto* screen = new CColorSwatch(
        [this] { return m_pSizeData ? ToQColor(m_pSizeData->m_crColor) : palette().window().color(); }, colours);
    // The data holds a colour number for DXF, which is turned into a colour for display.
    auto* cad = new CColorSwatch(
        [this] { return m_pSizeData ? ToQColor(CadNumberToColour(m_pSizeData->m_nCadColor)) : palette().window().color(); },
        colours);
    m_wndScreenColor = screen;
    m_wndCadColor = cad;
    Bind(IDC_SIZE_SCREEN_COLOR, screen);
    Bind(IDC_SIZE_CAD_COLOR, cad);
    colourRow->addWidget(new QLabel(Q("画面")));
    colourRow->addWidget(screen);
    colourRow->addWidget(new QLabel(QStringLiteral("DXF")));
    colourRow->addWidget(cad);
    connect(screen, &CColorSwatch::clicked, this, [this] { OnScreenColor(); });
    connect(cad, &CColorSwatch::clicked, this, [this] { OnCadColor(); });

    QGroupBox* dxf = group("車両データのDXF取込");
    auto* dxfRow = new QHBoxLayout(dxf);
    auto* run = new QPushButton(Q("実行"), dxf);
    auto* discard = new QPushButton(Q("現内容を破棄"), dxf);
    Bind(IDC_SIZE_IMPORT, run);
    Bind(IDC_SIZE_DISCARD, discard);
    dxfRow->addWidget(run);
    dxfRow->addWidget(discard);
    connect(run, &QPushButton::clicked, this, [this] { OnImport(); });
    connect(discard, &QPushButton::clicked, this, [this] { OnDiscard(); });

    auto* loads = new QPushButton(Q("積載物の設定"), this);
    Bind(IDC_SIZE_LOADS, loads);
    connect(loads, &QPushButton::clicked, this, [this] { OnLoads(); });

    auto* right = new QVBoxLayout;
    // The stretch factor gives spare height to the picture and not to the button groups.
    right->addWidget(shape, 1);
    right->addWidget(colours);
    right->addWidget(dxf);
    right->addWidget(loads);

    auto* body = new QHBoxLayout(this);
    body->addLayout(left);
    body->addLayout(right, 1);

    // Has to follow the creation of the edits, since the result of Control is used without a test.
    // An id added to kLiveEdits needs its edit call above.
    for (int id : kLiveEdits) Control(id)->installEventFilter(this);
    // While a notice is shown, the next key or click only closes it.
    InstallClosePopupOnInput(this);
}

// The page itself is the set of fields that the exchange, LoadSizeFields and StoreSizeFields work
// on.
void CPgSetCarSize::DoDataExchange(CDataExchange& dx) { ExchangeSizeFields(dx, *this); }

bool CPgSetCarSize::OnInitDialog()
{
    // Hidden only for the unit with index 0, and nothing in this class shows it again.
    if (m_pSizeData && m_pSizeData->m_nIndex == 0) m_wndKingPinNote->hide();
    LoadFields();
    // The preview gets the same pointer as the page, so stored changes need only a redraw.
    m_wndPreview->m_pSizeData = m_pSizeData;
    ApplyEnableRules();
    return true;
}

// Loads the fields again on each activation, so changes made to the data while another page was in
// front become visible.
bool CPgSetCarSize::OnSetActive()
{
    LoadFields();
    ApplyEnableRules();
    RedrawPreview();
    // eventFilter ignores focus losses while m_pSheet is null, so nothing is stored before the
    // first activation.
    m_pSheet = Sheet();
    // Under another kind of sheet the cast gives null and the picture is left alone.
    if (auto* sheet = qobject_cast<CPSheetSetCarSize*>(m_pSheet); sheet && m_pSizeData)
        sheet->SetPicture(UnitKindOf(*m_pSizeData));
    return CPropertyPage::OnSetActive();
}

bool CPgSetCarSize::OnKillActive()
{
    // StoreFields has checked everything the exchange checks: a second
    // exchange would only repeat its message.
    return StoreFields();
}

// First the data into the page's members, then the members into the controls. Without the second
// step the screen would keep the old values.
void CPgSetCarSize::LoadFields()
{
    if (!m_pSizeData) return;
    LoadSizeFields(*m_pSizeData, *this);
    UpdateData(false);
}

bool CPgSetCarSize::StoreFields()
{
    // Without data there is nothing to refuse, so the page can still be left.
    if (!m_pSizeData) return true;
    // A refused value brings up a message, which takes the focus from the edit. The flag keeps
    // eventFilter from starting a second store out of that focus loss.
    m_bStoring = true;
    const bool ok = UpdateData(true);
    m_bStoring = false;
    if (!ok) return false;
    // Reached only when every field was accepted, so a single bad value leaves m_pSizeData
    // untouched.
    StoreSizeFields(*this, *m_pSizeData);
    return true;
}

// The rules look at the data and not at the controls, so this has to follow the change it
// reflects, as after an import or its removal.
void CPgSetCarSize::ApplyEnableRules()
{
    if (!m_pSizeData) return;
    for (int id : SizeRuledControls())
        if (QWidget* w = Control(id)) w->setEnabled(SizeControlEnabled(id, *m_pSizeData));
}

void CPgSetCarSize::RedrawPreview()
{
    if (m_wndPreview) m_wndPreview->Redraw();
}

void CPgSetCarSize::OnFieldChanged()
{
    // A refused value stays in its field, focused, to be corrected.
    if (!StoreFields()) return;
    RedrawPreview();
    // Loading again shows the data as it was stored, including fields the user did not touch.
    LoadFields();
}

bool CPgSetCarSize::eventFilter(QObject* watched, QEvent* event)
{
    // A focus loss while the page is being hidden, or while the sheet is not running, is not an
    // entry by the user.
    if (event->type() == QEvent::FocusOut && !m_bStoring && isVisible() && m_pSheet && m_pSheet->IsRunning()) {
        // Only the user moving on to another field counts: a message box or
        // another window taking the focus is no change of field, and a button
        // of the sheet runs the page's leave check itself (or cancels).
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        // When Qt delivers FocusOut, the new focus widget is already set, so this is the widget
        // that receives the focus, or null if none does.
        QWidget* to = QApplication::focusWidget();
        // True for a widget of the sheet outside this page. Going from the wheelbase to the track
        // field gives false and stores; going to the sheet's Cancel button gives true and stores
        // nothing.
        const bool sheetButton = to && !isAncestorOf(to) && m_pSheet->isAncestorOf(to);
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && !sheetButton) OnFieldChanged();
    }
    // The event is passed on and not swallowed, so the edit still handles its own loss of focus.
    return CPropertyPage::eventFilter(watched, event);
}

void CPgSetCarSize::OnSelectType()
{
    if (!m_pSizeData) return;
    CCarTypeSelectDlg dlg(this);
    dlg.m_nUnitIndex = m_pSizeData->m_nIndex;
    if (dlg.exec() != QDialog::Accepted) return;
    const auto preset = SizePresetFor(dlg.m_nUnitIndex, dlg.m_nSelection);
    if (!preset) return;
    // Fills only the page's members, not the stored sizes.
    ApplySizePreset(*preset, *this);
    m_pSizeData->m_bDolly = 0;
    // The preset must reach the controls before OnFieldChanged, whose StoreFields reads them
    // again. Without this line the old texts would overwrite the preset.
    UpdateData(false);
    OnFieldChanged();
}

void CPgSetCarSize::OnImport()
{
    if (!m_pSizeData) return;
    // Only the import's own answer says that a shape was just taken over: a
    // failed import keeps an earlier one, flag and all.
    if (!m_pSizeData->ImportDxf()) return;
    // The import has changed the data, so the fields and then the enabled states are brought into
    // line with it.
    LoadFields();
    ApplyEnableRules();
    if (CCenterBone* unit = m_pSizeData->m_pCenterBone; unit && !unit->m_luggage.empty()) {
        // The loads are removed from the unit itself, at once and not when the sheet is closed
        // with OK. m_bUnitChanged records that the unit was altered.
        unit->DeleteAllLuggage();
        m_bUnitChanged = true;
    }
    RedrawPreview();
}

// The number fields are not loaded again; only the enabled states and the picture follow the
// removal.
void CPgSetCarSize::OnDiscard()
{
    if (!m_pSizeData) return;
    m_pSizeData->ClearImport();
    ApplyEnableRules();
    RedrawPreview();
}

void CPgSetCarSize::OnLoads()
{
    // The call with one argument takes its text and duration from these two globals, so they are
    // set first.
    g_strPopupMsg = kLoadCommitNotice;
    g_nPopupMsgTime = kLoadCommitNoticeMs;
    // A further click during the wait starts the running timer afresh, so the load sheet opens
    // once and not twice.
    ShowPopupMsg(this);
    // The load sheet opens once the notice has gone.
    m_loadTimer.start();
}

void CPgSetCarSize::OnLoadTimer()
{
    m_loadTimer.stop();
    // Tested here because OpenLoadSheet uses the pointer without a test of its own.
    if (!m_pSizeData) return;
    // The load sheet works with the unit, so the stored sizes go into it before that sheet opens.
    // The unit has then changed even if the size sheet is cancelled afterwards.
    CommitSizeDataNow(*m_pSizeData);
    m_bUnitChanged = true;
    OpenLoadSheet();
    RedrawPreview();
}

void CPgSetCarSize::OpenLoadSheet()
{
    // A function set here takes the place of the real sheet and gets the same data.
    if (m_fnRunLoadSheet) {
        m_fnRunLoadSheet(*m_pSizeData);
        return;
    }
    // Over the still open vehicle size sheet; its result does not matter:
    // the loads are the unit's from the moment they change.
    ::RunLoadSheet(*m_pSizeData, this);
}

// Repaints the page, both swatches and the picture whether or not a new colour was picked; the
// callbacks then read the current values.
void CPgSetCarSize::OnScreenColor()
{
    if (!m_pSizeData) return;
    m_pSizeData->PickColor();
    update();
    if (m_wndScreenColor) m_wndScreenColor->update();
    if (m_wndCadColor) m_wndCadColor->update();
    RedrawPreview();
}

// A click on this swatch only shows an explanation and changes no data.
void CPgSetCarSize::OnCadColor() { platform::ShowMessage(kCadColourExplanation, platform::Icon::Information); }
