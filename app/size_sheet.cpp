/*
 * Shows the size pages of one or more units in a modal sheet, with a plan drawing of a unit kind
 * beside them. RunEasySettings starts an edit with a sheet hook in place, and RunCarSizeSheet
 * builds a page per unit, runs the sheet and gathers the outcome. SetPicture only stores the kind;
 * OnInitSheet and the sheet's paintEvent hand it to the picture widget, whose own paintEvent picks
 * the matching Draw function. Those functions draw through KindDrawing in fixed box coordinates
 * and leave scaling to the painter.
 */
#include "app/size_sheet.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "app/size_page.h"
#include "app/size_page_logic.h"
#include "model/app_context.h"
#include "model/locus_maneger.h"

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }

const QColor kLine(0, 255, 0);     // body and dimension lines
const QColor kAxle(0, 255, 255);   // axles, wheels, bolsters
const QColor kCoupling(255, 0, 0); // the coupling point, as the preview marks it
const QColor kKingPin(0, 255, 0);

// The plan drawings, in a 270 x 336 box, front at the top.
class KindDrawing {
public:
    // Only a reference is kept, so the painter must outlive this object. The font size is in box
    // units and scales with the painter, as the lines do.
    explicit KindDrawing(QPainter& p) : p_(p)
    {
        QFont f = p_.font();
        f.setPixelSize(10);
        p_.setFont(f);
    }

    void Body(double x1, double y1, double x2, double y2)
    {
        p_.setPen(QPen(kLine, 1.5));
        p_.setBrush(Qt::NoBrush);
        p_.drawRect(QRectF(x1, y1, x2 - x1, y2 - y1));
    }
    void Line(double x1, double y1, double x2, double y2, const QColor& c, Qt::PenStyle style = Qt::SolidLine)
    {
        p_.setPen(QPen(c, 1.5, style));
        p_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    // An axle across at y from x1 to x2 with a wheel at each end.
    void Axle(double x1, double x2, double y)
    {
        Line(x1, y, x2, y, kAxle);
        p_.setPen(QPen(kAxle, 1.5));
        p_.setBrush(Qt::NoBrush);
        // Wheels are centred on the axle ends and reach 5 units past them: an axle from 105 to 165
        // covers 100 to 170.
        for (double x : {x1, x2}) p_.drawRect(QRectF(x - 5, y - 11, 10, 22));
    }
    void Dot(double x, double y, const QColor& c)
    {
        p_.setPen(QPen(c, 1));
        p_.setBrush(c);
        p_.drawEllipse(QPointF(x, y), 3.5, 3.5);
        p_.setBrush(Qt::NoBrush);
    }
    // A horizontal dimension at y from x1 to x2, its label above (or below).
    void DimH(double x1, double x2, double y, const char* label, bool below = false)
    {
        Arrowed(QPointF(x1, y), QPointF(x2, y));
        // The box is 40 units wider on each side than the dimension, so a label can be longer than
        // its line. A dimension from 75 to 95 gets a box from 35 to 135.
        const QRectF box(x1 - 40, below ? y + 2 : y - 16, x2 - x1 + 80, 14);
        Text(box, Qt::AlignHCenter | (below ? Qt::AlignTop : Qt::AlignBottom), label);
    }
    // A vertical dimension at x from y1 to y2, its label to the right (or left).
    void DimV(double y1, double y2, double x, const char* label, bool left = false)
    {
        Arrowed(QPointF(x, y1), QPointF(x, y2));
        const double mid = (y1 + y2) / 2.0;
        // The right-hand box ends at 282 because the picture is shifted left by 12, which puts 282
        // on the widget's edge at 270.
        const QRectF box = left ? QRectF(0, mid - 8, x - 4, 16) : QRectF(x + 4, mid - 8, 282 - x - 4, 16);
        Text(box, Qt::AlignVCenter | (left ? Qt::AlignRight : Qt::AlignLeft), label);
    }
    // Extension line of a dimension.
    void Ext(double x1, double y1, double x2, double y2) { Line(x1, y1, x2, y2, kLine, Qt::DotLine); }
    void Text(const QRectF& box, int flags, const char* label)
    {
        p_.setPen(kLine);
        p_.drawText(box, flags, Q(label));
    }

private:
    // Draws the line, then a filled head at each end pointing outwards. From (95, 26) to (175, 26)
    // d is (1, 0) and n is (0, 1), so the first head has its tip at (95, 26) and its base corners
    // at (101, 28.5) and (101, 23.5).
    void Arrowed(QPointF a, QPointF b)
    {
        p_.setPen(QPen(kLine, 1));
        p_.drawLine(a, b);
        // The lower bound of 1 keeps two equal points from dividing by zero.
        const QPointF d = (b - a) / std::max(1.0, std::hypot(b.x() - a.x(), b.y() - a.y()));
        const QPointF n(-d.y(), d.x());
        for (auto [tip, dir] : {std::pair{a, d}, std::pair{b, -d}}) {
            QPainterPath head;
            head.moveTo(tip);
            head.lineTo(tip + dir * 6 + n * 2.5);
            head.lineTo(tip + dir * 6 - n * 2.5);
            head.closeSubpath();
            p_.fillPath(head, kLine);
        }
    }
    QPainter& p_;
};

// In all five drawings x = 135 is the centre line. Here the side dimensions add up as the real
// ones do: 32 + 166 + 52 equals the body's 250.
void DrawMotor(KindDrawing& k)
{
    k.Body(95, 40, 175, 290);
    k.Line(95, 92, 175, 92, QColor(0, 255, 0)); // the cab
    k.Axle(105, 165, 72);
    k.Axle(105, 165, 238);
    k.Dot(135, 262, kCoupling);
    k.DimH(95, 175, 26, "全幅");
    k.DimH(105, 165, 308, "車軸幅", true);
    k.Ext(105, 250, 105, 312);
    k.Ext(165, 250, 165, 312);
    k.DimH(75, 95, 300, "左", true);
    k.DimH(175, 195, 300, "右", true);
    k.DimV(40, 72, 200, "前オーバーハング");
    k.DimV(72, 238, 200, "軸距");
    k.DimV(238, 290, 200, "後オーバーハング");
    k.Ext(175, 72, 204, 72);
    k.Ext(175, 238, 204, 238);
    k.DimV(40, 290, 60, "全長", true);
    k.DimV(238, 262, 85, "連結位置(Y)", true);
}

// The wheelbase runs from the king pin at 62 to the axle at 240, since this unit has no front axle
// of its own.
void DrawTrailer(KindDrawing& k)
{
    k.Body(95, 30, 175, 300);
    k.Dot(135, 62, kKingPin); // king pin
    k.Axle(105, 165, 240);
    k.Dot(135, 282, kCoupling);
    k.Text(QRectF(100, 68, 70, 14), Qt::AlignHCenter, "キングピン");
    k.DimH(95, 175, 22, "全幅");
    k.DimH(105, 165, 316, "車軸幅", true);
    k.DimV(62, 240, 200, "軸距");
    k.Ext(135, 62, 204, 62);
    k.Ext(175, 240, 204, 240);
    k.DimV(240, 282, 85, "連結位置(-Y)", true);
}

// There is no body, so no overall length or overhang is shown; the wheelbase runs from the drawbar
// eye to the axle.
void DrawDolly(KindDrawing& k)
{
    k.Line(135, 70, 95, 240, kLine);
    k.Line(135, 70, 175, 240, kLine);
    k.Axle(95, 175, 240);
    k.Dot(135, 70, kKingPin); // drawbar eye
    k.Dot(135, 205, kCoupling);
    k.DimV(70, 240, 215, "軸距");
    k.Ext(135, 70, 219, 70);
    k.Ext(180, 240, 219, 240);
    k.DimH(95, 175, 290, "車軸幅", true);
    k.Ext(95, 252, 95, 294);
    k.Ext(175, 252, 175, 294);
    k.DimV(205, 240, 70, "連結位置(Y)", true);
}

// The wheelbase lies between the two bolsters, and the overhangs are what the load extends past
// them: 56 + 170 + 62 = 288, the full length.
void DrawPoleBed(KindDrawing& k)
{
    k.Body(118, 24, 152, 312); // the long load
    for (double x : {126.0, 135.0, 144.0}) k.Line(x, 28, x, 308, QColor(0, 160, 0), Qt::DotLine);
    k.Line(100, 80, 170, 80, kAxle); // front bolster on the tractor
    k.Dot(135, 80, kKingPin);
    k.Line(100, 250, 170, 250, kAxle); // rear bolster
    k.Axle(105, 165, 250);
    k.DimH(118, 152, 14, "全幅");
    k.DimV(24, 80, 200, "前オーバーハング");
    k.DimV(80, 250, 200, "軸距");
    k.DimV(250, 312, 200, "後オーバーハング");
    k.Ext(170, 80, 204, 80);
    k.Ext(170, 250, 204, 250);
    k.DimV(24, 312, 70, "全長", true);
}

// The wheelbase starts at the pin on the body's front edge, so the pole ahead of it is not part of
// the dimension.
void DrawPoleTrailer(KindDrawing& k)
{
    k.Line(135, 30, 135, 200, QColor(0, 255, 0), Qt::DashLine); // the pole
    k.Body(105, 200, 165, 290);
    k.Line(100, 230, 170, 230, kAxle); // bolster
    k.Axle(105, 165, 260);
    k.Dot(135, 200, kKingPin);
    k.Text(QRectF(140, 100, 120, 14), Qt::AlignLeft, "ポール");
    k.DimV(200, 260, 200, "軸距");
    k.Ext(165, 200, 204, 200);
    k.Ext(170, 260, 204, 260);
    k.DimH(105, 165, 310, "車軸幅", true);
}

} // namespace

// ---- side picture -------------------------------------------------------------

CSizeKindPicture::CSizeKindPicture(QWidget* parent) : QWidget(parent)
{
    // Gives the object name "p500", built from the control id.
    setObjectName(QStringLiteral("p%1").arg(IDC_SIZE_SHEET_PICTURE));
    setFixedSize(270, 336);
}

void CSizeKindPicture::SetKind(int kind)
{
    // An unknown kind leaves the previous one in place. No repaint is requested here, so a caller
    // changing a visible picture must call update itself.
    if (kind < 0 || kind >= kUnitKindCount) return;
    kind_ = kind;
}

void CSizeKindPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(width() / 270.0, height() / 336.0);
    // Applied after the scale, so the 12 counts in box units and x from 12 to 282 is what shows.
    p.translate(-12, 0); // room for the long labels on the right
    KindDrawing k(p);
    switch (kind_) {
    case UNIT_MOTOR: DrawMotor(k); break;
    case UNIT_TRAILER: DrawTrailer(k); break;
    case UNIT_DOLLY: DrawDolly(k); break;
    case UNIT_POLE_BED: DrawPoleBed(k); break;
    case UNIT_POLE_TRAILER: DrawPoleTrailer(k); break;
    default: break;
    }
    // The frame follows the widget's real edge, so the scale and shift must be gone first. It is
    // one pixel smaller because drawRect with a thin pen covers one pixel more than the given
    // size.
    p.resetTransform();
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- the sheet ------------------------------------------------------------------

CPSheetSetCarSize::CPSheetSetCarSize(const QString& caption, QWidget* parent, int selectPage)
    : CPropertySheet(caption, parent, selectPage)
{
    // Being a child of the sheet, the picture is deleted with it.
    m_wndPicture = new CSizeKindPicture(this);
    SetSideWidget(m_wndPicture);
}

void CPSheetSetCarSize::SetPicture(int index)
{
    // The range must match the one in SetKind. An index that SetKind refused would never become
    // equal in paintEvent, and the picture would be updated on every paint.
    if (index < 0 || index >= kUnitKindCount) return;
    m_nPicture = index;
    // Schedules the sheet's paintEvent, which passes the new index on.
    update();
}

void CPSheetSetCarSize::OnInitSheet()
{
    m_wndPicture->SetKind(m_nPicture);
    m_wndPicture->show();
}

void CPSheetSetCarSize::paintEvent(QPaintEvent* e)
{
    CPropertySheet::paintEvent(e);
    // The comparison limits the update to a real change; without it each paint of the sheet would
    // request another one for the picture.
    if (m_wndPicture->Kind() != m_nPicture) {
        m_wndPicture->SetKind(m_nPicture);
        m_wndPicture->update();
    }
}

VehicleSheetOutcome RunCarSizeSheet(const std::string& caption, const std::vector<VehicleSizePageSpec>& specs,
                                    bool bWizard, int startPage, QWidget* parent)
{
    VehicleSheetOutcome outcome;
    // With no units no sheet is shown, and the default outcome is returned.
    if (specs.empty()) return outcome;
    // Without a parent the sheet still belongs to the window the user works
    // in, so that it stays in front of it.
    if (!parent) parent = QApplication::activeWindow();
    CPSheetSetCarSize sheet(QString::fromStdString(caption), parent, 0);
    // The vector owns the pages while the sheet works with raw pointers to them. The buffers in
    // specs are not copied, so they must stay alive until this function returns.
    std::vector<std::unique_ptr<CPgSetCarSize>> pages;
    for (const VehicleSizePageSpec& spec : specs) {
        auto page = std::make_unique<CPgSetCarSize>();
        page->m_pSizeData = spec.data;
        page->SetTitle(QString::fromStdString(spec.title));
        sheet.AddPage(page.get());
        pages.push_back(std::move(page));
    }
    sheet.SetWizardMode(bWizard);
    // Set after the pages were added, so that startPage has a page to refer to.
    sheet.SetActivePage(startPage);
    const int result = sheet.DoModal();
    outcome.finished = result == kIdOk || result == kIdWizFinish;
    for (const auto& page : pages) {
        // Collected whatever the result was: after a cancel finished is false, yet unitsChanged
        // can be true, because a page may already have changed its unit at once.
        outcome.unitsChanged = outcome.unitsChanged || page->UnitChanged();
        // Taken out before the vector destroys the pages, so the sheet is not left with pointers
        // to deleted ones.
        sheet.RemovePage(page.get());
    }
    return outcome;
}

bool RunEasySettings(CLocusManeger& m)
{
    CVehicleSizeSheetHook hook;
    // A reference to the application's own pointer, so the assignments below change it for
    // everyone who reads it.
    IVehicleSheetHook*& slot = App().m_pVehicleSheet;
    IVehicleSheetHook* const before = slot;
    // A hook that is already installed stays in use; the local one only fills an empty slot.
    if (!before) slot = &hook;
    bool changed = false;
    try {
        changed = m.EditVehicleSizes();
    } catch (...) {
        // The local hook dies when this function is left, so the slot must be restored on the
        // exception path as well as on the normal one.
        slot = before;
        throw;
    }
    slot = before;
    return changed;
}
