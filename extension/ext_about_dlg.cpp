/*
 * Builds a small modal About box in code: the constructor sets the version text, creates the
 * widgets and lays them out in a grid, and OK closes the dialog through accept. The icon is
 * painted at run time by LibraryIcon.
 */
#include "extension/ext_about_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The library's icon: a lorry seen from the side over a sheet of drawing,
// drawn here rather than shipped as an image.
QPixmap LibraryIcon()
{
    QPixmap pm(32, 32);
    // A new pixmap has undefined content, so it is cleared before painting. Later shapes cover
    // earlier ones, which makes the drawing order matter.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 140), 1));
    p.setBrush(QColor(235, 240, 250));
    p.drawRect(QRectF(2.5, 2.5, 27, 27));
    p.setPen(QPen(QColor(150, 170, 210), 0.8));
    for (int i = 8; i < 28; i += 5) p.drawLine(QPointF(3, i), QPointF(29, i));
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(230, 60, 40));
    p.drawRect(QRectF(5, 11, 13, 9));          // body
    p.setBrush(QColor(80, 130, 210));
    QPainterPath cab;
    // The cab starts at x = 18, where the body ends (5 + 13), and shares its base at y = 20 (11 +
    // 9).
    cab.moveTo(18, 20);
    cab.lineTo(18, 13);
    cab.lineTo(23, 13);
    cab.lineTo(27, 17);
    cab.lineTo(27, 20);
    cab.closeSubpath();
    p.drawPath(cab);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(9, 22), 2.3, 2.3);
    p.drawEllipse(QPointF(23, 22), 2.3, 2.3);
    return pm;
}

} // namespace

CExtAboutDlg::CExtAboutDlg(QWidget* parent) : QDialog(parent)
{
    // The library's own version number, "%.2f " whatever the locale.
    m_strVersion = QString::number(1.0, 'f', 2) + QLatin1Char(' ');

    setWindowTitle(QString::fromUtf8("拡張機能について"));
    setObjectName(QStringLiteral("CExtAboutDlg"));

    auto* group = new QGroupBox(QString::fromUtf8("実車CADデータ読込みモジュール"), this);
    auto* icon = new QLabel(group);
    icon->setPixmap(LibraryIcon());
    icon->setObjectName(QStringLiteral("icon1001"));
    auto* label = new QLabel(QStringLiteral("Version"), group);
    // The label copies the text, so a later change of m_strVersion does not show. Like the other
    // widgets it has a parent, which deletes it.
    version_ = new QLabel(m_strVersion, group);
    version_->setObjectName(QStringLiteral("static1001"));
    auto* ok = new QPushButton(QStringLiteral("OK"), group);
    ok->setObjectName(QStringLiteral("ok1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(group);
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(label, 0, 1);
    grid->addWidget(version_, 0, 2);
    grid->addWidget(ok, 0, 3, Qt::AlignTop | Qt::AlignRight);
    // Column 2 and the empty part of row 1 take up spare space, keeping OK at the right edge and
    // the texts at the top.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);

    auto* top = new QVBoxLayout(this);
    top->addWidget(group);
    // 199 x 105 dialog units at the usual dialog font.
    resize(300, 170);
}

CExtAboutDlg::~CExtAboutDlg() = default;
