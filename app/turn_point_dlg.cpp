/*
 * Lets the user edit an X and a Y coordinate and a turning radius, in metres, in a modal dialog.
 * DoModal copies the member values into the edits and runs the dialog; OK copies them back through
 * the same DoDataExchange and closes only if that succeeds. A caller sets the members first and
 * relies on them after kIdOk.
 */
#include "app/turn_point_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/sheet_logic.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
} // namespace

CTurnPointDlg::CTurnPointDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(U(kTurnPointCaption));
    auto* grid = new QGridLayout;
    const struct {
        int id;
        const char* label;
    } rows[] = {{IDC_TURN_X, "X座標"}, {IDC_TURN_Y, "Y座標"}, {IDC_TURN_RADIUS, "回転半径"}};
    int r = 0;
    for (const auto& row : rows) {
        auto* edit = new QLineEdit(this);
        edit->setMinimumWidth(140);
        grid->addWidget(new QLabel(U(row.label), this), r, 0);
        grid->addWidget(edit, r, 1);
        // Edit() and the data exchange find the fields by this binding, so it has to precede the
        // tab order set up below.
        controls_.Bind(row.id, edit);
        ++r;
    }
    // The unit stands in row 2, beside the radius, the last of rows 0 to 2.
    grid->addWidget(new QLabel(U("※単位 (m)"), this), 2, 2);

    ok_ = new QPushButton(U("OK"), this);
    cancel_ = new QPushButton(U("ｷｬﾝｾﾙ"), this);
    ok_->setDefault(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);

    auto* all = new QHBoxLayout(this);
    all->addLayout(grid, 1);
    all->addSpacing(8);
    all->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &CTurnPointDlg::accept);
    connect(cancel_, &QPushButton::clicked, this, &CTurnPointDlg::reject);
    setTabOrder(Edit(IDC_TURN_X), Edit(IDC_TURN_Y));
    setTabOrder(Edit(IDC_TURN_Y), Edit(IDC_TURN_RADIUS));
    setTabOrder(Edit(IDC_TURN_RADIUS), ok_);
    setTabOrder(ok_, cancel_);
}

CTurnPointDlg::~CTurnPointDlg() = default;

QLineEdit* CTurnPointDlg::Edit(int id) const
{
    return qobject_cast<QLineEdit*>(controls_.Get(id));
}

// One list serves both directions, chosen by the flag UpdateData passes on: false fills the edits,
// true reads them. A new field needs only its line here and a bound control.
void CTurnPointDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(IDC_TURN_X, m_dX);
    dx.Text(IDC_TURN_RADIUS, m_dRadius);
    dx.Text(IDC_TURN_Y, m_dY);
}

bool CTurnPointDlg::UpdateData(bool bSaveAndValidate)
{
    CDataExchange dx(controls_, bSaveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

int CTurnPointDlg::DoModal()
{
    // The edits are filled before selectAll, so that the selection covers the value shown and
    // typing replaces it.
    UpdateData(false);
    if (QLineEdit* e = Edit(IDC_TURN_X)) {
        e->setFocus(Qt::OtherFocusReason);
        e->selectAll();
    }
    return exec() == QDialog::Accepted ? kIdOk : kIdCancel;
}

void CTurnPointDlg::accept()
{
    // When the exchange fails, the base accept is not called, so the dialog stays open and exec()
    // goes on.
    if (UpdateData(true))
        QDialog::accept();
}
