/*
 * Draws the vehicle buttons in code and runs the property page on which a chain of vehicles is put
 * together. BuildPage makes the controls and binds them under their ids, and OnInitDialog then
 * gives the logic object the chain and fills the list. The button handlers ask logic_ for the
 * change and have RefreshList show the outcome; the page does no chain editing itself. One table,
 * CarButtonImages, supplies ids, texts and picture sizes to both the drawing and the page.
 */
#include "app/combination_page.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/full_row_list.h"
#include "app/size_sheet.h"
#include "model/center_bone.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

constexpr int kCarListWidth = 390;
constexpr int kCarListHeight = 120;

// The pictures keep to a 16-colour palette.
const QColor kInk(0, 0, 0);
const QColor kCab(192, 0, 0);
const QColor kBody(0, 0, 128);
const QColor kBox(128, 128, 128);
const QColor kTrailerBox(0, 0, 255);
const QColor kLoad(128, 128, 0);
const QColor kGlass(0, 255, 255);
const QColor kPaper(255, 255, 255);

// Side views face left; y is the top of the wheels' axle line.
constexpr int kAxleY = 24;
constexpr int kWheel = 4;

void Wheel(QPainter& p, int x)
{
    p.setPen(kInk);
    p.setBrush(kInk);
    p.drawEllipse(QPoint(x, kAxleY), kWheel, kWheel);
    p.setBrush(kBox);
    p.drawEllipse(QPoint(x, kAxleY), 1, 1);
}

// Takes edges, not sizes. The one-pixel outline lies on x2 and bottom themselves, so parts that
// share a coordinate share a line. Pen and brush stay set for the caller, and Cab relies on the
// pen.
void Box(QPainter& p, int x1, int x2, int top, int bottom, const QColor& fill)
{
    p.setPen(kInk);
    p.setBrush(fill);
    p.drawRect(x1, top, x2 - x1, bottom - top);
}

// A cab from x1 to x2 with its windscreen at the front (left).
void Cab(QPainter& p, int x1, int x2)
{
    Box(p, x1, x2, 9, kAxleY - 2, kCab);
    p.setBrush(kGlass);
    p.drawRect(x1 + 2, 11, (x2 - x1) / 2, 5);
}

// A frame rail from x1 to x2 just above the wheels.
void Chassis(QPainter& p, int x1, int x2)
{
    Box(p, x1, x2, kAxleY - 4, kAxleY - 2, kInk);
}

void Drawbar(QPainter& p, int x1, int x2)
{
    p.setPen(QPen(kInk, 1));
    p.drawLine(x1, kAxleY - 2, x2, kAxleY - 2);
}

// With x 18 and len 56 the cab covers 18 to 30, the body 32 to 74, and the wheels stand at 25 and
// 66.
void Truck(QPainter& p, int x, int len)
{
    Chassis(p, x, x + len);
    Cab(p, x, x + 12);
    Box(p, x + 14, x + len, 5, kAxleY - 4, kBox);
    Wheel(p, x + 7);
    Wheel(p, x + len - 8);
}

void Tractor(QPainter& p, int x)
{
    Chassis(p, x, x + 22);
    Cab(p, x, x + 12);
    Wheel(p, x + 7);
    Wheel(p, x + 18);
}

// A semi-trailer whose front rests on the unit ahead at x.
void SemiTrailer(QPainter& p, int x, int len)
{
    Box(p, x, x + len, 5, kAxleY - 5, kTrailerBox);
    Wheel(p, x + len - 12);
    Wheel(p, x + len - 5);
}

void Dolly(QPainter& p, int x)
{
    Chassis(p, x, x + 12);
    Box(p, x + 3, x + 9, kAxleY - 6, kAxleY - 4, kBox);
    Wheel(p, x + 6);
}

// A full trailer with a drawbar reaching forward to x.
void FullTrailer(QPainter& p, int x, int len)
{
    Drawbar(p, x, x + 6);
    Chassis(p, x + 6, x + len);
    Box(p, x + 6, x + len, 5, kAxleY - 4, kTrailerBox);
    Wheel(p, x + 13);
    Wheel(p, x + len - 7);
}

void PoleTrailer(QPainter& p, int x, int len)
{
    Tractor(p, x);
    // The long load lies on the tractor's bolster and on the rear bogie.
    Box(p, x + 14, x + len, 10, 15, kLoad);
    // These two blocks fill the gap from the load's underside at y 15 down to the rails at y 20.
    // With x 3 and len 88 they stand at 18 to 22 and 77 to 85, under a load from 17 to 91.
    Box(p, x + 15, x + 19, 15, kAxleY - 4, kBox);
    Box(p, x + len - 14, x + len - 6, 15, kAxleY - 4, kBox);
    Chassis(p, x + len - 18, x + len - 2);
    Wheel(p, x + len - 14);
    Wheel(p, x + len - 6);
}

void Caption(QPainter& p, const QRect& area, const char* text)
{
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, U(text));
}

} // namespace

const std::vector<CarButtonImage>& CarButtonImages()
{
    // Built on the first call and kept, so the returned reference stays valid. The order matters:
    // BuildPage places the pattern buttons in it.
    static const std::vector<CarButtonImage> images = {
        {IDC_CAR_SINGLE, "単独車両(1台)", 93, 43},       {IDC_CAR_SEMI_TRAILER, "セミトレーラ", 93, 43},
        {IDC_CAR_FULL_TRAILER, "フルトレーラ", 93, 43},  {IDC_CAR_DOUBLES, "ダブルス", 93, 43},
        {IDC_CAR_POLE_TRAILER, "ポールトレーラ", 93, 43}, {IDC_CAR_ADD_DOLLY, "ドーリの追加", 74, 39},
        {IDC_CAR_ADD_TRAILER, "トレーラの追加", 88, 39},
    };
    return images;
}

QPixmap DrawCarButtonImage(int id)
{
    const CarButtonImage* image = nullptr;
    for (const CarButtonImage& i : CarButtonImages())
        if (i.id == id)
            image = &i;
    if (!image)
        return {};
    QPixmap pix(image->width, image->height);
    pix.fill(kPaper);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing, false);
    const char* caption = image->text;
    switch (id) {
    case IDC_CAR_SINGLE:
        Truck(p, 18, 56);
        caption = "単独車両";
        break;
    case IDC_CAR_SEMI_TRAILER:
        Tractor(p, 4);
        // Starts ahead of the tractor's rear wheel at x 22, with its floor at y 19 one pixel above
        // the frame rail, so the two look coupled.
        SemiTrailer(p, 18, 70);
        break;
    case IDC_CAR_FULL_TRAILER:
        Truck(p, 3, 42);
        FullTrailer(p, 45, 44);
        // Painted last so that the dolly lies over the trailer's front wheel; it begins at 51,
        // where the trailer's drawbar ends.
        Dolly(p, 51);
        break;
    case IDC_CAR_DOUBLES:
        // The parts meet by their numbers: the first trailer ends at 52, where the drawbar starts,
        // the dolly stands from 55 to 67, and the second trailer runs from 58 to 91 in a picture
        // 93 wide.
        Tractor(p, 2);
        SemiTrailer(p, 14, 38);
        Drawbar(p, 52, 56);
        Dolly(p, 55);
        SemiTrailer(p, 58, 33);
        break;
    case IDC_CAR_POLE_TRAILER:
        PoleTrailer(p, 3, 88);
        break;
    case IDC_CAR_ADD_DOLLY:
        Drawbar(p, 18, 30);
        Dolly(p, 30);
        Wheel(p, 44);
        Chassis(p, 30, 48);
        break;
    case IDC_CAR_ADD_TRAILER:
        FullTrailer(p, 8, 72);
        break;
    default:
        break;
    }
    Caption(p, QRect(0, kAxleY + kWheel + 1, image->width, image->height - kAxleY - kWheel - 1), caption);
    // Ends the painting before the pixmap is returned; it must not still have an active painter
    // then.
    p.end();
    return pix;
}

CPgSetCarAry::CPgSetCarAry() : CPropertyPage(U(kCarArrayPageCaption)) {}

CPgSetCarAry::~CPgSetCarAry() = default;

// Order counts here: Bind has to register a control before Control or ControlAs can find it by id,
// so the lines that look controls up come after the button loop.
void CPgSetCarAry::BuildPage()
{
    auto listGroup = new QGroupBox(U("車両リスト（編集はダブルクリックで）"), this);
    m_listCars = new CFullRowListCtrl(listGroup);
    m_listCars->setFixedSize(kCarListWidth, kCarListHeight);
    Bind(IDC_CAR_LIST, m_listCars);
    (new QVBoxLayout(listGroup))->addWidget(m_listCars);

    // The image buttons; their template texts stay as accessible names.
    auto imageButton = [this](const CarButtonImage& image, QWidget* parent) {
        auto* b = new QPushButton(parent);
        const QPixmap pix = DrawCarButtonImage(image.id);
        b->setIcon(QIcon(pix));
        b->setIconSize(pix.size());
        b->setFixedSize(pix.width() + 8, pix.height() + 8);
        b->setAccessibleName(U(image.text));
        b->setToolTip(U(image.text));
        Bind(image.id, b);
        return b;
    };
    auto* patternGroup = new QGroupBox(U("連結状態毎の車両パターン生成"), this);
    auto* patternLayout = new QGridLayout(patternGroup);
    auto* editGroup = new QGroupBox(U("連結車両の追加および削除"), this);
    auto* editLayout = new QHBoxLayout(editGroup);
    int patternIndex = 0;
    for (const CarButtonImage& image : CarButtonImages()) {
        const bool add = image.id == IDC_CAR_ADD_DOLLY || image.id == IDC_CAR_ADD_TRAILER;
        QPushButton* b = imageButton(image, add ? editGroup : patternGroup);
        if (!add) {
            // Three to a row: indexes 0 to 2 fill the first row, 3 and 4 the second.
            patternLayout->addWidget(b, patternIndex / 3, patternIndex % 3);
            ++patternIndex;
        }
    }
    // The table lists the dolly first but the page shows the trailer first, so the loop skips both
    // and they are placed here.
    editLayout->addWidget(Control(IDC_CAR_ADD_TRAILER));
    editLayout->addWidget(Control(IDC_CAR_ADD_DOLLY));
    auto* remove = new QPushButton(U("削除"), editGroup);
    Bind(IDC_CAR_DELETE, remove);
    editLayout->addStretch(1);
    editLayout->addWidget(remove);

    auto* watch = new QCheckBox(U("ポールトレーラ接続軸の角度を監視"), this);
    Bind(IDC_CAR_WATCH_POLE, watch);

    auto* all = new QVBoxLayout(this);
    all->addWidget(listGroup);
    all->addWidget(patternGroup);
    all->addWidget(editGroup);
    all->addWidget(watch);
    all->addStretch(1);

    connect(m_listCars, &CFullRowListCtrl::listDoubleClicked, this, &CPgSetCarAry::OnDblClkList);
    const struct {
        int id;
        CarChainPattern pattern;
    } patterns[] = {
        {IDC_CAR_SINGLE, PATTERN_SINGLE},
        {IDC_CAR_SEMI_TRAILER, PATTERN_SEMI_TRAILER},
        {IDC_CAR_FULL_TRAILER, PATTERN_FULL_TRAILER},
        {IDC_CAR_DOUBLES, PATTERN_DOUBLES},
        {IDC_CAR_POLE_TRAILER, PATTERN_POLE_TRAILER},
    };
    for (const auto& pt : patterns) {
        // Copied for the lambda, since the patterns table is gone when the button is clicked.
        const CarChainPattern pattern = pt.pattern;
        connect(ControlAs<QPushButton>(pt.id), &QPushButton::clicked, this, [this, pattern] { OnPattern(pattern); });
    }
    connect(ControlAs<QPushButton>(IDC_CAR_ADD_TRAILER), &QPushButton::clicked, this, &CPgSetCarAry::OnAddTrailer);
    connect(ControlAs<QPushButton>(IDC_CAR_ADD_DOLLY), &QPushButton::clicked, this, &CPgSetCarAry::OnAddDolly);
    connect(remove, &QPushButton::clicked, this, &CPgSetCarAry::OnDelete);
}

void CPgSetCarAry::DoDataExchange(CDataExchange& dx)
{
    dx.Check(IDC_CAR_WATCH_POLE, m_bWatchPoleAngle);
}

bool CPgSetCarAry::OnInitDialog()
{
    // The chain has to be in logic_ before RefreshList asks it for rows, so m_pCar must be set
    // before the page is initialised. The columns come before the rows that fill them.
    logic_.SetHead(m_pCar);
    CPropertyPage::OnInitDialog();
    InitColumns();
    RefreshList();
    return true;
}

void CPgSetCarAry::InitColumns()
{
    const int w = m_listCars->ClientWidth() / 3;
    int col = 0;
    for (const char* title : {"順位", "全長", "全幅"})
        m_listCars->InsertColumn(col++, U(title), w);
}

void CPgSetCarAry::RefreshList()
{
    if (!m_listCars)
        return;
    std::vector<std::vector<std::string>> rows;
    for (const CarListRow& r : logic_.Rows())
        rows.push_back({r.name, r.length, r.width});
    m_listCars->ReplaceRows(rows);

    QWidget* watch = Control(IDC_CAR_WATCH_POLE);
    watch->setEnabled(true);
    if (!logic_.PoleWatchAllowed()) {
        // Member and box are cleared together, so a later data exchange cannot bring the old tick
        // back. The tick is not restored when watching becomes possible again.
        m_bWatchPoleAngle = 0;
        Controls()->SetCheck(IDC_CAR_WATCH_POLE, 0);
        watch->setEnabled(false);
    }
}

void CPgSetCarAry::OnPattern(CarChainPattern pattern)
{
    if (logic_.ApplyPattern(pattern))
        RefreshList();
}

void CPgSetCarAry::OnAddTrailer()
{
    logic_.AddTrailer();
    RefreshList();
}

void CPgSetCarAry::OnAddDolly()
{
    logic_.AddDolly();
    RefreshList();
}

void CPgSetCarAry::OnDelete()
{
    // The index is negative when no row is selected and is passed on as it is; the list is rebuilt
    // only if DeleteRow returns true.
    if (logic_.DeleteRow(m_listCars->GetSelectedIndex()))
        RefreshList();
}

// The selected row is passed on as the sheet's starting point. EndSizeEdit gets whatever outcome
// the sheet gave, closing what BeginSizeEdit opened, and the list is rebuilt in either case. When
// m_runSizeSheet is set it stands in for the real sheet.
void CPgSetCarAry::OnDblClkList()
{
    const int sel = m_listCars->GetSelectedIndex();
    if (sel < 0)
        return;
    const std::vector<VehicleSizePageSpec> pages = logic_.BeginSizeEdit();
    VehicleSheetOutcome outcome;
    // Over the condition sheet, so that the window manager keeps it on top.
    if (m_runSizeSheet)
        outcome = m_runSizeSheet(pages, sel);
    else
        outcome = RunCarSizeSheet(kVehicleSizeSheetCaption, pages, false, sel, window());
    logic_.EndSizeEdit(outcome);
    RefreshList();
}
