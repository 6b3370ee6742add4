/*
 * Lays out the road page and connects its list and buttons to logic_, which does the work on the
 * road. An edit or insertion runs a modal dialog, passes the values to logic_ on OK, and then
 * rebuilds the rows from it, so the list holds only a copy as text. BuildPage has to run before
 * OnInitDialog, which hands over the manager and fills the list.
 */
#include "app/road_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/command_ids.h"
#include "app/full_row_list.h"
#include "app/turn_point_dlg.h"
#include "model/locus_maneger.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
// The four columns share the list's width.
constexpr int kRoadListWidth = 390;
constexpr int kRoadListHeight = 180;
} // namespace

CPgSetRoad::CPgSetRoad() : CPropertyPage(U(kRoadPageCaption)) {}

CPgSetRoad::~CPgSetRoad() = default;

void CPgSetRoad::BuildPage()
{
    // The page is only the first parent: the group box layouts move their buttons into the group.
    // Bind registers the id under which the connect loop at the end finds the button again.
    auto button = [this](int id, const char* text) {
        auto* b = new QPushButton(U(text), this);
        Bind(id, b);
        return b;
    };

    auto* listGroup = new QGroupBox(U("点リスト（編集はダブルクリックで）"), this);
    m_listPoints = new CFullRowListCtrl(listGroup);
    m_listPoints->setFixedSize(kRoadListWidth, kRoadListHeight);
    Bind(IDC_ROAD_LIST, m_listPoints);
    QPushButton* insert = button(IDC_ROAD_INSERT, "挿入");
    QPushButton* remove = button(IDC_ROAD_DELETE, "削除");
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch(1);
    listButtons->addWidget(insert);
    listButtons->addWidget(remove);
    auto* listLayout = new QVBoxLayout(listGroup);
    listLayout->addWidget(m_listPoints);
    listLayout->addLayout(listButtons);

    auto* importGroup = new QGroupBox(U("一括生成（既存データは全て破棄されます）"), this);
    auto* importLayout = new QVBoxLayout(importGroup);
    importLayout->addWidget(button(IDC_ROAD_IMPORT_DXF, "走行路ファイル(DXF形式)から読み込む"));
    importLayout->addWidget(button(IDC_ROAD_IMPORT_CLIPBOARD, "クリップボードから転写"));

    auto* exportGroup = new QGroupBox(U("一括出力"), this);
    auto* exportLayout = new QHBoxLayout(exportGroup);
    exportLayout->addWidget(button(IDC_ROAD_EXPORT_DXF, "DXF書き出し"));
    exportLayout->addWidget(button(IDC_ROAD_EXPORT_CLIPBOARD, "クリップボードへ"));

    auto* scaleRow = new QHBoxLayout;
    scaleRow->addStretch(1);
    scaleRow->addWidget(button(IDC_ROAD_DXF_SCALE, "DXFファイルの尺度設定"));

    auto* all = new QVBoxLayout(this);
    all->addWidget(listGroup);
    all->addWidget(importGroup);
    all->addWidget(exportGroup);
    all->addStretch(1);
    all->addLayout(scaleRow);

    connect(m_listPoints, &CFullRowListCtrl::listDoubleClicked, this, &CPgSetRoad::OnDblClkList);
    const struct {
        int id;
        void (CPgSetRoad::*handler)();
    } handlers[] = {
        {IDC_ROAD_INSERT, &CPgSetRoad::OnInsertPoint},
        {IDC_ROAD_DELETE, &CPgSetRoad::OnDeletePoint},
        {IDC_ROAD_IMPORT_DXF, &CPgSetRoad::OnImportDxf},
        {IDC_ROAD_IMPORT_CLIPBOARD, &CPgSetRoad::OnImportClipboard},
        {IDC_ROAD_EXPORT_DXF, &CPgSetRoad::OnExportDxf},
        {IDC_ROAD_EXPORT_CLIPBOARD, &CPgSetRoad::OnExportClipboard},
        {IDC_ROAD_DXF_SCALE, &CPgSetRoad::OnDxfScaleSettings},
    };
    // Each id in the table must have been bound above, or there is no button to connect. The
    // handlers take no argument, so the checked flag of clicked is dropped.
    for (const auto& h : handlers)
        connect(ControlAs<QPushButton>(h.id), &QPushButton::clicked, this, h.handler);
}

void CPgSetRoad::DoDataExchange(CDataExchange&)
{
    // The list is bound in BuildPage; the page exchanges no values.
}

bool CPgSetRoad::OnInitDialog()
{
    // Must come before RefreshList, which reads the rows through logic_. The pointer is read only
    // here, so it has to be set by then.
    logic_.SetManager(m_pLocusManeger);
    CPropertyPage::OnInitDialog();
    InitColumns();
    RefreshList();
    return true;
}

void CPgSetRoad::InitColumns()
{
    const int w = m_listPoints->ClientWidth() / 4;
    int col = 0;
    // The titles stand in the order in which RefreshList pushes its cells, and their number is the
    // 4 that divides the width.
    for (const char* title : {"順位", "X", "Y", "回転半径"})
        m_listPoints->InsertColumn(col++, U(title), w);
}

void CPgSetRoad::RefreshList()
{
    if (!m_listPoints)
        return;
    std::vector<std::vector<std::string>> rows;
    for (const RoadListRow& r : logic_.Rows())
        rows.push_back({r.name, r.x, r.y, r.radius});
    m_listPoints->ReplaceRows(rows);
}

void CPgSetRoad::OnDblClkList()
{
    const int sel = m_listPoints->GetSelectedIndex();
    if (sel < 0)
        return;
    TurnPointValues v;
    if (logic_.ValuesOf(sel, &v)) {
        CTurnPointDlg dlg(window());
        dlg.m_dX = v.m_dX;
        dlg.m_dY = v.m_dY;
        dlg.m_dRadius = v.m_dRadius;
        // The braces are positional and carry X, radius, Y, unlike the X, Y, radius of the
        // columns. On Cancel nothing is applied, yet the rows are still refreshed.
        if (dlg.DoModal() == kIdOk)
            logic_.ApplyEdit(sel, {dlg.m_dX, dlg.m_dRadius, dlg.m_dY});
    }
    RefreshList();
}

void CPgSetRoad::OnInsertPoint()
{
    const int sel = m_listPoints->GetSelectedIndex();
    // Asked before the dialog opens, so nobody fills in values for a place that is refused. With
    // no selection, sel is negative and logic_ decides.
    if (!logic_.CanInsert(sel))
        return;
    CTurnPointDlg dlg(window());
    if (dlg.DoModal() == kIdOk)
        logic_.Insert(sel, {dlg.m_dX, dlg.m_dRadius, dlg.m_dY});
    RefreshList();
}

void CPgSetRoad::OnDeletePoint()
{
    if (logic_.Delete(m_listPoints->GetSelectedIndex()))
        RefreshList();
}

// Whatever an import answers, the rows show the road as it now is.
void CPgSetRoad::OnImportDxf()
{
    logic_.ImportDxf();
    RefreshList();
}

void CPgSetRoad::OnImportClipboard()
{
    logic_.ImportClipboard();
    RefreshList();
}

void CPgSetRoad::OnExportDxf()
{
    logic_.ExportDxf();
}

void CPgSetRoad::OnExportClipboard()
{
    logic_.ExportClipboard();
}

void CPgSetRoad::OnDxfScaleSettings()
{
    // The settings are not opened here: the command goes to the sheet, and outside a sheet the
    // button does nothing.
    if (CPropertySheet* sheet = Sheet())
        sheet->PostCommand(ID_OPERATION_SETTINGS);
}

bool CPgSetRoad::OnKillActive()
{
    // A refusal keeps the page active on a page change, OK or Finish. Cancel does not pass through
    // here, so it can still close the sheet.
    if (!logic_.CanLeave())
        return false;
    return CPropertyPage::OnKillActive();
}
