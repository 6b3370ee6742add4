/*
 * Runs the property page on which the loads of one vehicle are listed, edited, coloured and
 * previewed. LoadEditor makes the changes, while the page moves values between it, the
 * LoadPageFields members it inherits and the bound controls. Selecting a row fills the fields;
 * leaving a field or picking from a combo box stores them, redraws the preview and fills them
 * again. m_pCurLuggage, also handed to the colour swatch, is the load being edited and is null
 * when there is none. m_bBusy keeps the page's own updates from being taken for user input.
 */
#include "app/load_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/car_preview.h"
#include "app/main_frame.h"
#include "app/popup_msg.h"
#include "app/vantrel_app.h"
#include "model/car_size_data.h"
#include "model/luggage.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
QString U(const std::string& s) { return QString::fromStdString(s); }
} // namespace

CLoadColorSwatch::CLoadColorSwatch(QWidget* parent) : QWidget(parent)
{
    setFixedSize(60, 20);
}

void CLoadColorSwatch::paintEvent(QPaintEvent*)
{
    // Without a load nothing is painted and the plain background shows. The pointer is borrowed,
    // so the page must reset it when the load goes away.
    if (!m_pLoad) return;
    const platform::Color c = m_pLoad->m_crColor;
    QPainter(this).fillRect(rect(), QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)));
}

void CLoadColorSwatch::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) emit clicked();
}

CPageAddLuggage::CPageAddLuggage() : CPropertyPage(U(kLoadPageCaption)) {}

void CPageAddLuggage::BuildPage()
{
    auto* top = new QHBoxLayout(this);
    m_wndPreview = new CCarPreviewStatic(this);
    m_wndPreview->setMinimumSize(180, 300);
    top->addWidget(m_wndPreview, 1);
    auto* right = new QVBoxLayout;
    top->addLayout(right);

    // Text fields report changes through the event filter when they lose the focus, not on each
    // keystroke, so half-typed numbers are not read.
    auto edit = [this](int id) {
        auto* e = new QLineEdit(this);
        e->setMaximumWidth(90);
        Bind(id, e);
        e->installEventFilter(this);
        return e;
    };
    auto combo = [this](int id, const std::vector<std::string>& items) {
        auto* c = new QComboBox(this);
        for (const std::string& t : items) c->addItem(U(t));
        Bind(id, c);
        // activated is emitted only when the user picks an entry, so filling the combo boxes from
        // LoadFields does not come back as a change.
        connect(c, &QComboBox::activated, this, [this] { OnFieldChanged(); });
        return c;
    };

    auto* size = new QGroupBox(U("寸法"), this);
    auto* sg = new QGridLayout(size);
    sg->addWidget(new QLabel(U("長さ"), size), 0, 0);
    sg->addWidget(edit(IDC_LOAD_LENGTH), 0, 1);
    sg->addWidget(new QLabel(U("(m)"), size), 0, 2);
    sg->addWidget(new QLabel(U("幅"), size), 1, 0);
    sg->addWidget(edit(IDC_LOAD_WIDTH), 1, 1);
    sg->addWidget(new QLabel(U("(m)"), size), 1, 2);
    right->addWidget(size);

    auto* ref = new QGroupBox(U("基準点"), this);
    auto* rg = new QGridLayout(ref);
    rg->addWidget(new QLabel(U("車両の"), ref), 0, 0);
    rg->addWidget(combo(IDC_LOAD_VEHICLE_POINT, VehiclePointTexts()), 0, 1);
    rg->addWidget(new QLabel(U("荷物の"), ref), 1, 0);
    rg->addWidget(combo(IDC_LOAD_LOAD_POINT, LoadPointTexts()), 1, 1);
    right->addWidget(ref);

    auto* off = new QGroupBox(U("オフセット量"), this);
    auto* og = new QGridLayout(off);
    og->addWidget(new QLabel(U("X"), off), 0, 0);
    og->addWidget(edit(IDC_LOAD_OFFSET_X), 0, 1);
    og->addWidget(new QLabel(U("Y"), off), 1, 0);
    og->addWidget(edit(IDC_LOAD_OFFSET_Y), 1, 1);
    og->addWidget(new QLabel(U("(m)"), off), 0, 2, 2, 1);
    right->addWidget(off);

    auto* col = new QGroupBox(U("描画色"), this);
    auto* cl = new QVBoxLayout(col);
    m_wndColor = new CLoadColorSwatch(col);
    cl->addWidget(m_wndColor, 0, Qt::AlignLeft);
    connect(m_wndColor, &CLoadColorSwatch::clicked, this, [this] { OnColor(); });
    right->addWidget(col);
    auto* note = new QLabel(U(kLoadColorNote), this);
    note->setWordWrap(true);
    right->addWidget(note);

    auto* list = new QGroupBox(U("積載物のリスト"), this);
    auto* ll = new QHBoxLayout(list);
    m_listLoads = new QListWidget(list);
    m_listLoads->setSelectionMode(QAbstractItemView::SingleSelection);
    ll->addWidget(m_listLoads, 1);
    auto* buttons = new QVBoxLayout;
    auto* add = new QPushButton(U("追加"), list);
    m_btnDelete = new QPushButton(U("削除"), list);
    buttons->addWidget(add);
    buttons->addWidget(m_btnDelete);
    buttons->addStretch(1);
    ll->addLayout(buttons);
    right->addWidget(list, 1);
    Bind(IDC_LOAD_COLOR, m_wndColor);
    Bind(IDC_LOAD_LIST, m_listLoads);
    Bind(IDC_LOAD_PREVIEW, m_wndPreview);
    Bind(IDC_LOAD_ADD, add);
    Bind(IDC_LOAD_DELETE, m_btnDelete);

    // This signal also fires while RefreshList clears and refills the list, when the row does not
    // yet stand for a load to be shown.
    connect(m_listLoads, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_bBusy) OnSelChange(row);
    });
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
}

bool CPageAddLuggage::eventFilter(QObject* watched, QEvent* e)
{
    // A field counts as changed when the focus moves on inside the sheet; a
    // window taking the focus (a message box among them) is no such move.
    if (e->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(watched)) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) OnFieldChanged();
    }
    return CPropertyPage::eventFilter(watched, e);
}

void CPageAddLuggage::DoDataExchange(CDataExchange& dx) { ExchangeLoadFields(dx, *this); }

bool CPageAddLuggage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The editor has to exist before RefreshList, which does nothing without it, and m_pSizeData
    // must be set before the page is initialised; RunLoadSheet does that.
    editor_ = std::make_unique<LoadEditor>(m_pSizeData);
    m_wndPreview->m_bTilted = false;
    m_wndPreview->m_pSizeData = m_pSizeData;
    RefreshList();
    return true;
}

void CPageAddLuggage::EnableFields(bool on)
{
    // The add button and the list are left out, so a first load can still be added while
    // everything here is disabled.
    for (int id : {IDC_LOAD_VEHICLE_POINT, IDC_LOAD_LOAD_POINT, IDC_LOAD_LENGTH, IDC_LOAD_WIDTH,
                   IDC_LOAD_OFFSET_X, IDC_LOAD_OFFSET_Y, IDC_LOAD_DELETE})
        if (QWidget* w = Control(id)) w->setEnabled(on);
}

void CPageAddLuggage::RedrawPreview()
{
    if (m_wndPreview) m_wndPreview->Redraw();
}

void CPageAddLuggage::RefreshList()
{
    if (!editor_) return;
    // Held while the list is rebuilt, since clearing it and setting the current row both emit
    // currentRowChanged.
    m_bBusy = true;
    m_listLoads->clear();
    for (int i = 0; i < editor_->Count(); ++i) m_listLoads->addItem(U(LoadRowText(i)));
    editor_->Refresh();
    if (editor_->Count() > 0) {
        m_listLoads->setCurrentRow(0);
        m_bBusy = false;
        // Called directly because the signal from setCurrentRow was held back. It also replaces
        // the old load pointers, which matter after a deletion. Every rebuild therefore ends on
        // the first row, whichever was selected before.
        OnSelChange(0);
        EnableFields(true);
    } else {
        m_bBusy = false;
        // Both pointers are cleared before the fields are disabled: disabling a focused field
        // makes it lose the focus, and OnFieldChanged must then find no load.
        m_pCurLuggage = nullptr;
        m_wndColor->m_pLoad = nullptr;
        m_wndColor->update();
        EnableFields(false);
    }
    RedrawPreview();
}

void CPageAddLuggage::OnSelChange(int row)
{
    // Row -1, which the list reports when no row is current, is ignored here and leaves the
    // previous load in place.
    if (!editor_ || row < 0 || row >= editor_->Count()) return;
    editor_->Select(row);
    m_pCurLuggage = editor_->Current();
    LoadFields();
    m_wndColor->m_pLoad = m_pCurLuggage;
    m_wndColor->update();
}

void CPageAddLuggage::LoadFields()
{
    if (!m_pCurLuggage) return;
    // Assigns only the inherited field part of the page; UpdateData(false) then shows the values
    // in the controls.
    static_cast<LoadPageFields&>(*this) = FieldsOfLoad(*m_pCurLuggage);
    UpdateData(false);
}

bool CPageAddLuggage::StoreFields()
{
    if (!editor_ || !m_pCurLuggage) return false;
    // If the controls cannot be read, the editor is not called and the load keeps its values.
    if (!UpdateData(true)) return false;
    return editor_->Store(*this);
}

void CPageAddLuggage::OnFieldChanged()
{
    // A failed read shows its message, which itself takes the focus away.
    if (m_bBusy || !m_pCurLuggage) return;
    // Blocks re-entry through a focus change during the store. The fields are reloaded after the
    // redraw so that they show the load as it then stands; if storing fails they are left alone
    // and the typed text remains to be corrected.
    m_bBusy = true;
    if (StoreFields()) {
        RedrawPreview(); // the preview fits the loads onto the unit afresh
        LoadFields();
    }
    m_bBusy = false;
}

void CPageAddLuggage::OnAdd()
{
    if (!editor_) return;
    editor_->Add();
    RefreshList();
}

void CPageAddLuggage::OnDelete()
{
    if (!editor_) return;
    const int row = m_listLoads->currentRow();
    // A list can have a current row that is not selected; only a row that is both is deleted.
    if (row < 0 || !m_listLoads->item(row)->isSelected()) return;
    editor_->Delete(row);
    RefreshList();
}

void CPageAddLuggage::OnColor()
{
    if (!editor_ || !m_pCurLuggage) return;
    // When no colour is picked, nothing is repainted.
    if (editor_->PickColor()) {
        update();
        m_wndColor->update();
        RedrawPreview();
    }
}

bool CPageAddLuggage::OnKillActive()
{
    // A text left in a field of a deleted load could not be corrected there.
    if (!m_pCurLuggage) return true;
    return CPropertyPage::OnKillActive();
}

void CPageAddLuggage::OnOK()
{
    // OK or Finish straight from a field (Enter) reaches here without the
    // field having lost the focus: OnKillActive has read it, keep it.
    if (editor_ && m_pCurLuggage) {
        editor_->Store(*this);
        RedrawPreview();
    }
    // The notice appears only when at least one load is listed. It is given the main frame, not
    // the sheet, which is a local of RunLoadSheet and ends with it.
    if (m_listLoads && m_listLoads->count() >= 1) {
        QWidget* main = TheApp().MainFrame();
        ShowPopupMsg(main, std::string(kLoadOkNotice), kLoadOkNoticeMs);
    }
}

bool RunLoadSheet(CCarSizeData& data, QWidget* parent)
{
    CPageAddLuggage page;
    page.m_pSizeData = &data;
    CPropertySheet sheet(U(kLoadSheetCaption), parent);
    sheet.AddPage(&page);
    sheet.DoModal();
    // The result of DoModal is not consulted: the answer is what the page reports as changed,
    // however the sheet was closed.
    return page.Changed();
}
