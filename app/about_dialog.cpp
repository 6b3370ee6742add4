/*
 * Builds and runs the About box and the tips dialog, and holds the application commands that open
 * them. The dialogs are made on the stack and block in exec() until closed. The About box reads
 * its web addresses once, in the constructor, and its buttons send them through one replaceable
 * opener; its animations hang on setVisible and done. The tips dialog keeps no text of its own: it
 * shows what the CTipOfTheDay behind it currently holds, so that object has to outlive the dialog.
 */
#include "app/about_dialog.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

#include "app/icons.h"
#include "app/main_frame.h"
#include "app/rect_animator.h"
#include "app/tips.h"
#include "app/vantrel_app.h"
#include "platform/files.h"
#include "platform/user_services.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// The program has no web site of its own yet: the addresses are settings.
constexpr const char* kDefaultOnlineHelp = "https://vantrel.example.org/help/";
constexpr const char* kDefaultForum = "https://vantrel.example.org/forum/";
constexpr const char* kDefaultAuthorPage = "https://vantrel.example.org/";

std::string WebAddress(const platform::ProfileStore& s, const char* name, const char* def)
{
    const std::string v = s.GetString(kSectionAbout, name, def);
    // A setting is no way to start some other program: web pages only.
    const QUrl url(QString::fromStdString(v), QUrl::StrictMode);
    if (url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty()) return v;
    return def;
}

// A light bulb with an exclamation mark, 40 x 53, drawn here rather than shipped.
QPixmap BulbPicture()
{
    QPixmap pm(40, 53);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(255, 240, 120));
    p.drawEllipse(QRectF(4, 2, 32, 32));
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(QRectF(12, 33, 16, 12));
    p.setPen(QPen(Qt::black, 1));
    // Gives three thread lines, at y 37, 40 and 43, inside the grey socket that spans 33 to 45.
    for (int y = 37; y < 45; y += 3) p.drawLine(QPointF(12, y), QPointF(28, y));
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(15, 45, 10, 5), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawRoundedRect(QRectF(17.5, 8, 5, 15), 2, 2);
    p.drawEllipse(QRectF(17.5, 25, 5, 5));
    return pm;
}

} // namespace

AboutAddresses LoadAboutAddresses(const platform::ProfileStore& s)
{
    return {WebAddress(s, "OnlineHelp", kDefaultOnlineHelp), WebAddress(s, "Forum", kDefaultForum),
            WebAddress(s, "AuthorPage", kDefaultAuthorPage)};
}

std::string ReadmePath()
{
    const std::string dir = platform::ProgramDir();
    // Without this test an unknown folder would turn into "/readme.txt", a file in the root
    // directory. OpenReadme takes the empty string as nothing to open.
    if (dir.empty()) return {};
    return dir + "/" + kReadmeFileName;
}

// ------------------------------------------------------------------ About box

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    m_strVersion = U("Vantrel Version ") + QString::fromLatin1(kVantrelVersion);
    addresses_ = LoadAboutAddresses(platform::Profile());
    openUrl_ = [](const std::string& url) { return QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); };

    setWindowTitle(U("ﾊﾞｰｼﾞｮﾝ情報(Vantrel)"));
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    auto* version = new QLabel(m_strVersion, this);
    version->setObjectName("static1220");
    auto* maker = new QLabel(U("軌跡図作成プログラム\nCopyright (C) Tesmar Software"), this);

    auto* ok = new QPushButton(U("OK"), this);
    ok->setObjectName("button1");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* readme = new QPushButton(U("ReadMe.txtを開く"), this);
    readme->setObjectName("button1039");
    connect(readme, &QPushButton::clicked, this, [] { TheApp().OpenReadme(); });

    struct Web { const char* name; const char* text; const char* tip; void (CAboutDlg::*fn)(); };
    const Web webs[] = {
        {"button1042", "作者　HP", "作者のホームページを開きます（Internet）", &CAboutDlg::OnAuthorPage},
        {"button1043", "掲示板", "掲示板を開きます（Internet）", &CAboutDlg::OnForum},
        {"button1044", "オンラインヘルプ", "Vantrelのオンラインヘルプを開きます（Internet）", &CAboutDlg::OnOnlineHelp},
    };
    auto* row = new QHBoxLayout;
    for (const Web& w : webs) {
        auto* b = new QPushButton(U(w.text), this);
        b->setObjectName(w.name);
        b->setToolTip(U(w.tip));
        // fn is copied into the lambda because webs is a local array, gone by the time a button is
        // clicked. Capturing w by reference would leave it dangling.
        connect(b, &QPushButton::clicked, this, [this, fn = w.fn] { (this->*fn)(); });
        row->addWidget(b);
    }

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(version, 0, 1);
    grid->addWidget(maker, 1, 1, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    side->addWidget(ok);
    side->addWidget(readme);
    side->addStretch();
    grid->addLayout(side, 0, 2, 2, 1);
    grid->addLayout(row, 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::Open(const std::string& url)
{
    if (openUrl_) openUrl_(url); // a page that cannot be opened is not reported
}

void CAboutDlg::OnOnlineHelp() { Open(addresses_.onlineHelp); }
void CAboutDlg::OnForum() { Open(addresses_.forum); }
void CAboutDlg::OnAuthorPage() { Open(addresses_.authorPage); }

// Qt comes here for show() as well as exec(), so the opening animation works for both. opened_
// limits it to the first showing, and it is set before the main window is looked up: a box first
// shown without a main window gets no opening animation later either.
void CAboutDlg::setVisible(bool visible)
{
    if (visible && !opened_) {
        opened_ = true;
        // Towards the main window; the box shows when the figures are done.
        if (CMainFrame* f = TheApp().MainFrame()) {
            std::unique_ptr<CRectAnimator> anim =
                sink_ ? std::make_unique<CRectAnimator>(*sink_) : std::make_unique<CRectAnimator>();
            anim->AnimateOpen(f->frameGeometry());
        }
    }
    QDialog::setVisible(visible);
}

// accept() and reject() both end here. Geometry and visibility are taken first, because
// QDialog::done hides the box and isVisible() would then be false. A box that was not on screen
// finishes with its result but without the closing animation.
void CAboutDlg::done(int r)
{
    const QRect own = frameGeometry();
    const bool wasShown = isVisible();
    QDialog::done(r);
    if (!wasShown) return;
    std::unique_ptr<CRectAnimator> anim =
        sink_ ? std::make_unique<CRectAnimator>(*sink_) : std::make_unique<CRectAnimator>();
    anim->AnimateClose(own);
}

// --------------------------------------------------------------- tips dialog

CTipDlg::CTipDlg(CTipOfTheDay& tips, QWidget* parent) : QDialog(parent), tips_(tips)
{
    setWindowTitle(U("ﾜﾝﾎﾟｲﾝﾄ"));

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    // A child widget does not paint its Window colour by default; without this the white set below
    // would not show.
    frame->setAutoFillBackground(true);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    frame->setPalette(pal);

    auto* bulb = new QLabel(frame);
    bulb->setPixmap(BulbPicture());
    auto* title = new QLabel(U(kTipTitle), frame);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    title->setFont(f);
    tip_ = new QLabel(frame);
    tip_->setObjectName("static1004");
    tip_->setWordWrap(true);
    tip_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tip_->setMinimumSize(330, 110);
    // QLabel otherwise guesses the format, and a tip containing something like a tag could be
    // shown as rich text with parts missing.
    tip_->setTextFormat(Qt::PlainText);

    auto* head = new QHBoxLayout;
    head->addWidget(bulb);
    head->addWidget(title, 1, Qt::AlignVCenter);
    auto* inner = new QVBoxLayout(frame);
    inner->addLayout(head);
    inner->addWidget(tip_, 1);

    startup_ = new QCheckBox(U("起動時にﾜｲﾝﾎﾟｲﾝﾄを表示(&S)"), this);
    startup_->setObjectName("check1001");
    auto* next = new QPushButton(U("次を表示(&N)"), this);
    next->setObjectName("button1002");
    // Keeps Enter on the close button: an auto-default button would become the default as soon as
    // it had the focus.
    next->setAutoDefault(false);
    connect(next, &QPushButton::clicked, this, &CTipDlg::OnNextTip);
    auto* close = new QPushButton(U("閉じる(&C)"), this);
    close->setObjectName("button1");
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &CTipDlg::accept);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(startup_);
    bottom->addStretch();
    bottom->addWidget(next);
    bottom->addWidget(close);
    auto* top = new QVBoxLayout(this);
    top->addWidget(frame, 1);
    top->addLayout(bottom);

    startup_->setChecked(tips_.m_bStartup);
    tip_->setText(QString::fromStdString(tips_.m_strTip).trimmed());
    next->setEnabled(tips_.HasFile());
}

CTipDlg::~CTipDlg() = default;

// The tips object moves on first and leaves the new text in m_strTip, which is then copied to the
// label; the reverse order would show the old tip again.
void CTipDlg::OnNextTip()
{
    tips_.OnNextTip();
    tip_->setText(QString::fromStdString(tips_.m_strTip).trimmed());
}

// Only this way out stores the check box. Escape goes through reject(), so a changed tick is then
// dropped.
void CTipDlg::accept()
{
    tips_.OnOK(startup_->isChecked());
    QDialog::accept();
}

// ------------------------------------------------- the application's commands

void CVantrelApp::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.exec();
}

void CVantrelApp::OpenReadme()
{
    const std::string path = ReadmePath();
    if (path.empty()) return;
    platform::Services().OpenWithAssociatedProgram(path); // a failure is not reported
}

void CVantrelApp::OnShowTips()
{
    // Declared before the dialog so that it is destroyed after it: dlg holds a reference to tips.
    CTipOfTheDay tips(platform::Profile(), CTipOfTheDay::DefaultPath());
    CTipDlg dlg(tips);
    dlg.exec();
}

// An empty VANTREL_SCREENSHOT counts as not set. The tips object has to be built before the
// start-up check, because the switch m_bStartup is one of its members.
void CVantrelApp::ShowTipAtStartup()
{
    // Automated runs (scripted tests, the screenshot run) get no dialog to wait on.
    if (!m_bUseQtServices || !qEnvironmentVariableIsEmpty("VANTREL_SCREENSHOT")) return;
    CTipOfTheDay tips(platform::Profile(), CTipOfTheDay::DefaultPath());
    if (!tips.m_bStartup) return; // read all the same: the next start shows the next hint
    CTipDlg dlg(tips);
    dlg.exec();
}
