/*
 * Builds the main window and its MDI child frames and routes commands through them. Menus, tool
 * buttons, shortcut keys and the context menu lead to OnCommand, which asks UpdateCommand whether
 * the command is enabled and then offers it to the active view, its document, this frame and the
 * application, in that order. Menus and bars share the one QAction per command id in actions_, so
 * a single UpdateActions refreshes them together. Menu set 128 shows without child windows and set
 * 129 with them. Closing a document's last view is handed to the application as closing the
 * document.
 */
#include "app/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <functional>

#include "app/icons.h"
#include "app/qt_services.h"
#include "app/vantrel_app.h"
#include "app/vantrel_doc.h"
#include "app/vantrel_view.h"
#include "app/window_menu.h"
#include "platform/files.h"
#include "platform/numbers.h"

static QString U(const char* s) { return QString::fromUtf8(s); }

// ---------------------------------------------------------------- child frame

CChildFrame::CChildFrame(CVantrelDoc* doc, QWidget* parent) : QMdiSubWindow(parent), doc_(doc)
{
    // Closing deletes the frame, not just hides it; OpenViewFor relies on the resulting destroyed
    // signal to renumber the titles.
    setAttribute(Qt::WA_DeleteOnClose);
    view_ = new CVantrelView(doc, this); // owned by this frame (Qt parent)
    setWidget(view_);
    setWindowIcon(ProgramIcon());
    resize(640, 480);
}

void CChildFrame::UpdateTitle(int index, int count)
{
    QString t = QString::fromStdString(doc_->Title());
    // The suffix appears only when the document has several frames: two give "name:1" and
    // "name:2", one gives plain "name".
    if (count > 1) t += QString(":%1").arg(index);
    setWindowTitle(t);
}

void CChildFrame::CloseWithoutAsking()
{
    // Must be set before close(), which runs closeEvent at once and would otherwise hand the
    // closing back to the application.
    forced_ = true;
    close();
}

void CChildFrame::closeEvent(QCloseEvent* e)
{
    // forced_ is tested first, so a forced close does not touch doc_. With more than one view the
    // document stays open in another, so this frame can simply go.
    if (forced_ || doc_->Views().size() > 1) {
        QMdiSubWindow::closeEvent(e);
        return;
    }
    // The last view closes its document.
    e->ignore();
    // Put off until the event loop runs again, because closing the document may take away this
    // very frame while its closeEvent is still on the stack. The lambda holds only the document
    // pointer and compares it with the open documents before use, as the document may be gone by
    // then.
    QTimer::singleShot(0, &TheApp(), [doc = doc_] {
        for (const auto& d : TheApp().Documents())
            if (d.get() == doc) {
                TheApp().CloseDocument(doc);
                return;
            }
    });
}

// ----------------------------------------------------------------- main frame

CMainFrame::CMainFrame()
{
    setWindowTitle(AppTitle());
    setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { OnSubWindowActivated(); });
    // The actions come first: menus and bars fetch them with actions_.at, which throws for an id
    // that has not been made.
    BuildActions();
    BuildMenus();
    BuildToolBars();
    BuildStatusBar();
    BuildKeys();
    // Needs the menu sets from BuildMenus; the bar is empty until this call.
    ShowMenus(128);
    CVantrelView::SetContextMenuFactory([this](QWidget* parent) { return BuildContextMenu(parent); });
    resize(1024, 768);
    UpdateActions();
}

CMainFrame::~CMainFrame()
{
    // The MDI area's children would go after this object: no more activation
    // news, and the child frames go now, while this frame is still whole.
    disconnect(mdi_, nullptr, this, nullptr);
    // subWindowList returns a list of its own, so deleting windows during the loop does not upset
    // the iteration.
    for (QMdiSubWindow* s : mdi_->subWindowList()) delete s;
    // The factory lambda holds this frame's pointer and must not outlive it.
    CVantrelView::SetContextMenuFactory(nullptr);
    // The top-level menus were created without a parent and a menu bar does not own menus added to
    // it, so they are deleted here.
    for (QMenu* m : menus128_) delete m;
    for (QMenu* m : menus129_) delete m;
}

QAction* CMainFrame::MakeAction(int id, const QString& text, const QString& prompt, const QString& tip,
                                bool checkable)
{
    auto* a = new QAction(text, this);
    a->setData(id);
    a->setCheckable(checkable);
    if (!prompt.isEmpty()) a->setStatusTip(prompt);
    // Without a given tip the menu text serves, less its ampersands and anything after a tab:
    // "名前を付けて保存(&A)..." becomes "名前を付けて保存(A)...".
    a->setToolTip(tip.isEmpty() ? QString(text).remove('&').section('\t', 0, 0).trimmed() : tip);
    connect(a, &QAction::triggered, this, [this, id, a] {
        // A checkable action flips itself; the update rule sets it right again.
        if (a->isCheckable()) a->setChecked(!a->isChecked());
        OnCommand(id);
    });
    actions_[id] = a;
    return a;
}

void CMainFrame::BuildActions()
{
    MakeAction(ID_FILE_NEW, U("新規作成(&N)\tCtrl+N"), U("新規にﾌｧｲﾙを作成"), U("新規ﾌｧｲﾙ"));
    MakeAction(ID_FILE_OPEN, U("開く(&O)...\tCtrl+O"), U("既存のﾌｧｲﾙを開く"), U("開く"));
    MakeAction(ID_FILE_CLOSE, U("閉じる(&C)"));
    MakeAction(ID_FILE_SAVE, U("上書き保存(&S)\tCtrl+S"), U("作業中のﾌｧｲﾙを上書きして保存"), U("保存"));
    MakeAction(ID_FILE_SAVE_AS, U("名前を付けて保存(&A)..."));
    MakeAction(ID_DXF_OUTPUT, U("DXF出力(&D)"), U("軌跡図をDXFファイルに出力します"), U("DXF出力"));
    MakeAction(ID_APP_EXIT, U("ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"));
    MakeAction(ID_VIEW_TOOLBAR, U("ﾂｰﾙ ﾊﾞｰ(&T)"), {}, {}, true);
    MakeAction(ID_VIEW_STATUS_BAR, U("ｽﾃｰﾀｽ ﾊﾞｰ(&S)"), {}, {}, true);
    MakeAction(ID_ZOOM_FIT, U("全体表示"), {}, U("全体表示"));
    MakeAction(ID_ZOOM_IN_TOOL, U("拡大"), {}, U("拡大"), true);
    MakeAction(ID_ZOOM_OUT_TOOL, U("縮小"), {}, U("縮小"), true);
    MakeAction(ID_WINDOW_NEW, U("新しいｳｨﾝﾄﾞｳを開く(&N)"));
    MakeAction(ID_WINDOW_CASCADE, U("重ねて表示(&C)"));
    MakeAction(ID_WINDOW_TILE, U("並べて表示(&T)"));
    MakeAction(ID_WINDOW_ARRANGE, U("ｱｲｺﾝの整列(&A)"));
    MakeAction(ID_SIMPLE_TURN, U("単純旋回    F5"), U("単純旋回走行の設定を行います"), U("単純旋回"));
    MakeAction(ID_CONTINUOUS_TURN, U("連続旋回    F6"), U("連続旋回の設定を行います"), U("連続旋回"));
    MakeAction(ID_EASY_SETTINGS, U("簡単設定    F4"), U("軌跡図の設定を簡単に行います"));
    MakeAction(ID_BACK_LOAD, U("DXF読み込み    F7"), U("DXFファイル形式の背景画を読み込み表示します"), U("背景画読込み"));
    MakeAction(ID_BACK_SHOW, U("表示"), U("背景画を表示します"), {}, true);
    MakeAction(ID_BACK_HIDE, U("非表示"), U("背景画を一時的に非表示にします"), {}, true);
    MakeAction(ID_BACK_CLEAR, U("消去"), U("背景画をクリアします"));
    MakeAction(ID_OPERATION_SETTINGS, U("動作設定"), U("プログラムの基本的な設定を行います"));
    MakeAction(ID_SHOW_RESULTS, U("演算結果"), U("描画された旋回動作の計算結果を表示します"), U("演算結果の表示"));
    MakeAction(ID_TRACE_MODE, U("トレペモード"), U("透過モードのON/OFFを切替えます"), U("トレペモード"), true);
    MakeAction(ID_REVERSE_TRACE_MODE, U("逆トレペモード"), U("別プログラムに対する透過モードのON/OFFを切替えます"),
               U("逆トレペモード"), true);
    MakeAction(ID_HELP_TIPS, U("ﾜﾝﾎﾟｲﾝﾄ(&P)"), U("ﾜﾝﾎﾟｲﾝﾄを表示します。"));
    MakeAction(ID_APP_ABOUT, U("Vantrel のﾊﾞｰｼﾞｮﾝ情報(&A)..."), U("ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示"),
               U("ﾊﾞｰｼﾞｮﾝ情報"));
    MakeAction(ID_EXTENSION_ABOUT, U("拡張機能：「実車データの取込」のバージョン情報"),
               U("拡張機能：「実車データの取込」のバージョン情報を表示します"));
    // The recent file entries start without text; UpdateRecentFiles fills them in.
    for (int id = ID_FILE_MRU_FIRST; id <= ID_FILE_MRU_LAST; ++id) MakeAction(id, QString());

    // Menu images: the toolbar buttons' pictures, also for the hidden background bar.
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_ZOOM_FIT, ID_ZOOM_IN_TOOL, ID_ZOOM_OUT_TOOL,
                   ID_SIMPLE_TURN, ID_CONTINUOUS_TURN, ID_BACK_LOAD, ID_DXF_OUTPUT, ID_SHOW_RESULTS,
                   ID_TRACE_MODE, ID_REVERSE_TRACE_MODE, ID_APP_ABOUT, ID_BACK_SHOW, ID_BACK_HIDE, ID_BACK_CLEAR})
        actions_[id]->setIcon(CommandIcon(id));
    for (auto& [id, a] : actions_) a->setIconVisibleInMenu(true);
}

QAction* CMainFrame::Action(int id) const
{
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::BuildMenus()
{
    auto menu = [this](std::vector<QMenu*>& set, const char* title) {
        auto* m = new QMenu(U(title));
        // States are refreshed just before a menu drops down, which catches changes that did not
        // come through OnCommand.
        connect(m, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
        set.push_back(m);
        return m;
    };
    auto add = [this](QMenu* m, std::initializer_list<int> ids) {
        for (int id : ids) {
            // Id 0 stands for a separator in these lists.
            if (id == 0) m->addSeparator();
            else m->addAction(actions_.at(id));
        }
    };

    // Menu 128: no document open.
    QMenu* f = menu(menus128_, "ﾌｧｲﾙ(&F)");
    add(f, {ID_FILE_NEW, ID_FILE_OPEN, 0});
    recent128_ = f;
    // The separator is kept as the anchor: recent files are inserted in front of it, so they stay
    // above the exit command however many there are.
    recentEnd128_ = f->addSeparator();
    add(f, {ID_APP_EXIT});
    add(menu(menus128_, "表示(&V)"), {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR});
    add(menu(menus128_, "ﾍﾙﾌﾟ(&H)"), {ID_HELP_TIPS, 0, ID_APP_ABOUT});

    // Menu 129: a document is open.
    f = menu(menus129_, "ﾌｧｲﾙ(&F)");
    add(f, {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, 0, ID_DXF_OUTPUT, 0});
    recent129_ = f;
    recentEnd129_ = f->addSeparator();
    add(f, {ID_APP_EXIT});
    QMenu* v = menu(menus129_, "表示(&V)");
    add(v, {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR});
    QMenu* z = v->addMenu(U("ズーム"));
    add(z, {ID_ZOOM_FIT, 0, ID_ZOOM_IN_TOOL, ID_ZOOM_OUT_TOOL});
    QMenu* w = menu(menus129_, "ｳｨﾝﾄﾞｳ(&W)");
    add(w, {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE, ID_WINDOW_ARRANGE});
    new CWindowMenu(w, mdi_, this); // the list of open windows after the commands
    add(menu(menus129_, "条件設定(&S)"), {ID_SIMPLE_TURN, ID_CONTINUOUS_TURN});
    add(menu(menus129_, "背景画(&B)"), {ID_BACK_LOAD, 0, ID_BACK_SHOW, ID_BACK_HIDE, 0, ID_BACK_CLEAR});
    add(menu(menus129_, "その他"), {ID_OPERATION_SETTINGS, ID_SHOW_RESULTS, 0, ID_TRACE_MODE, ID_REVERSE_TRACE_MODE});
    add(menu(menus129_, "ﾍﾙﾌﾟ(&H)"), {ID_HELP_TIPS, 0, ID_APP_ABOUT, 0, ID_EXTENSION_ABOUT});
    // Runs last because it needs both file menus and their anchors.
    UpdateRecentFiles();
}

QMenu* CMainFrame::BuildContextMenu(QWidget* parent)
{
    auto* m = new QMenu(parent);
    auto add = [this](QMenu* menu, std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == 0) menu->addSeparator();
            else menu->addAction(actions_.at(id));
        }
    };
    // Must come before the DXF entry is made: that entry is a separate action which copies the
    // enabled state once, while the others are the shared actions.
    UpdateActions();
    add(m, {ID_ZOOM_FIT, ID_ZOOM_IN_TOOL, ID_ZOOM_OUT_TOOL, 0});
    add(m->addMenu(U("条件設定")), {ID_SIMPLE_TURN, ID_CONTINUOUS_TURN});
    m->addSeparator();
    add(m->addMenu(U("背景画")), {ID_BACK_LOAD, 0, ID_BACK_SHOW, ID_BACK_HIDE, 0, ID_BACK_CLEAR});
    // The context menu names this command without the file menu's mnemonic.
    QAction* dxf = actions_.at(ID_DXF_OUTPUT);
    QAction* shortDxf = m->addAction(dxf->icon(), U("DXF出力"));
    shortDxf->setEnabled(dxf->isEnabled());
    shortDxf->setStatusTip(dxf->statusTip());
    connect(shortDxf, &QAction::triggered, this, [this] { OnCommand(ID_DXF_OUTPUT); });
    add(m, {ID_SHOW_RESULTS, 0, ID_TRACE_MODE, ID_REVERSE_TRACE_MODE});
    return m;
}

void CMainFrame::UpdateRecentFiles()
{
    // The entries stand in the file menu itself; without any, one disabled
    // "最近使ったﾌｧｲﾙ" holds their place.
    const auto& files = TheApp().RecentFiles().Files();
    // How many entries are visible: at least one, for the placeholder, and at most the number of
    // ids reserved. No files give 1, three files give 3.
    const size_t shown = std::max<size_t>(1, std::min(files.size(), size_t(ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST + 1)));
    for (int id = ID_FILE_MRU_FIRST; id <= ID_FILE_MRU_LAST; ++id) {
        QAction* a = actions_.at(id);
        const size_t k = size_t(id - ID_FILE_MRU_FIRST);
        if (k < files.size()) {
            a->setText(QString::fromStdString(RecentFileList::MenuText(int(k), files[k])));
            a->setStatusTip(QString::fromStdString(files[k]));
        } else {
            // The placeholder is greyed or not by UpdateActions, like the other commands; only its
            // text is set here.
            a->setText(k == 0 ? U("最近使ったﾌｧｲﾙ") : QString());
            a->setStatusTip(QString());
        }
    }
    const std::pair<QMenu*, QAction*> places[] = {{recent128_, recentEnd128_}, {recent129_, recentEnd129_}};
    for (const auto& [menu, end] : places) {
        if (!menu) continue;
        // Taking out the full id range first drops entries left from a longer list. Inserting each
        // one before the same anchor then keeps them in id order, k = 0 on top.
        for (int id = ID_FILE_MRU_FIRST; id <= ID_FILE_MRU_LAST; ++id) menu->removeAction(actions_.at(id));
        for (size_t k = 0; k < shown; ++k) menu->insertAction(end, actions_.at(ID_FILE_MRU_FIRST + int(k)));
    }
}

void CMainFrame::BuildToolBars()
{
    toolBar_ = addToolBar(U("ﾂｰﾙ ﾊﾞｰ"));
    toolBar_->setObjectName("toolbar128");
    toolBar_->setIconSize(QSize(16, 16));
    for (int id : std::initializer_list<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_ZOOM_FIT, ID_ZOOM_IN_TOOL, ID_ZOOM_OUT_TOOL, 0,
                   ID_SIMPLE_TURN, ID_CONTINUOUS_TURN, ID_BACK_LOAD, ID_DXF_OUTPUT, ID_SHOW_RESULTS, 0,
                   ID_TRACE_MODE, ID_REVERSE_TRACE_MODE, ID_APP_ABOUT}) {
        if (id == 0) toolBar_->addSeparator();
        else toolBar_->addAction(actions_.at(id));
    }
    backBar_ = addToolBar(QString());
    backBar_->setObjectName("toolbar143");
    backBar_->setIconSize(QSize(16, 15));
    backBar_->setMovable(false);
    // QMainWindow offers the toggle actions of its bars in a popup menu; hiding this one keeps the
    // nameless bar out of it.
    backBar_->toggleViewAction()->setVisible(false);
    for (int id : {ID_BACK_SHOW, ID_BACK_HIDE, ID_BACK_CLEAR}) backBar_->addAction(actions_.at(id));
}

void CMainFrame::HideBackgroundBar()
{
    // It stays the source of the background commands' menu images only.
    backBar_->hide();
}

void CMainFrame::BuildStatusBar()
{
    idle_ = new QLabel(U(kIdleText));
    new CMenuCloseWatch(statusBar()); // owned by the status bar
    // An ordinary status bar widget is covered while a message shows and returns on clearMessage,
    // so the idle text needs no restoring. The indicators below are permanent widgets and stay
    // visible beside messages.
    statusBar()->addWidget(idle_, 1);
    for (const char* ind : {"ｶﾅ", "CAP", "NUM", "SCRL"}) {
        auto* l = new QLabel(U(ind));
        l->setEnabled(false); // the key states are not known here
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        statusBar()->addPermanentWidget(l);
    }
}

QString CMainFrame::IdleText() const { return idle_ ? idle_->text() : QString(); }

void CMainFrame::BuildKeys()
{
    // The key names in the menu texts are display only; these shortcuts do the work. F4 is listed
    // although ID_EASY_SETTINGS stands in none of the menus or bars built here.
    const std::pair<QKeySequence, int> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), ID_FILE_NEW}, {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
        {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE}, {QKeySequence(Qt::Key_F4), ID_EASY_SETTINGS},
        {QKeySequence(Qt::Key_F5), ID_SIMPLE_TURN}, {QKeySequence(Qt::Key_F6), ID_CONTINUOUS_TURN},
        {QKeySequence(Qt::Key_F7), ID_BACK_LOAD},
    };
    for (const auto& [seq, id] : keys) {
        auto* s = new QShortcut(seq, this);
        s->setContext(Qt::WindowShortcut);
        // The init capture id = id is needed because a structured binding cannot be captured by
        // plain name before C++20.
        connect(s, &QShortcut::activated, this, [this, id = id] { OnCommand(id); });
    }
}

void CMainFrame::ShowMenus(int resource)
{
    // Called on each window activation, so an unchanged set returns early and the bar is not
    // rebuilt each time.
    if (menuResource_ == resource) return;
    menuResource_ = resource;
    // Clearing only takes the menus off the bar; both sets live on in their vectors and can be
    // shown again.
    menuBar()->clear();
    for (QMenu* m : resource == 128 ? menus128_ : menus129_) menuBar()->addMenu(m);
}

CVantrelView* CMainFrame::ActiveView() const
{
    QMdiSubWindow* s = mdi_->activeSubWindow();
    // No subwindow counts as active while another top-level window, such as a dialog, has the
    // activation. The current one is then used, so commands still find their view.
    if (!s) s = mdi_->currentSubWindow();
    // qobject_cast gives null for a null window as well as for one of another class, so both cases
    // end in a null view.
    auto* c = qobject_cast<CChildFrame*>(s);
    return c ? c->View() : nullptr;
}

CVantrelDoc* CMainFrame::ActiveDocument() const
{
    CVantrelView* v = ActiveView();
    return v ? v->GetDocument() : nullptr;
}

std::vector<CChildFrame*> CMainFrame::ChildFrames() const
{
    std::vector<CChildFrame*> out;
    for (QMdiSubWindow* s : mdi_->subWindowList())
        if (auto* c = qobject_cast<CChildFrame*>(s)) out.push_back(c);
    return out;
}

void CMainFrame::OpenViewFor(CVantrelDoc* doc)
{
    auto* child = new CChildFrame(doc); // the MDI area takes it over
    mdi_->addSubWindow(child);
    // The update waits for the next event loop pass, when the frame has finished dying and is out
    // of the window list. With this frame as the timer's context, the call is dropped if the main
    // window goes first.
    connect(child, &QObject::destroyed, this, [this] {
        QTimer::singleShot(0, this, [this] {
            UpdateTitles();
            UpdateActions();
        });
    });
    connect(child->View(), &CVantrelView::StatusText, this, [this](const QString& t) {
        if (t.isEmpty()) statusBar()->clearMessage();
        else statusBar()->showMessage(t);
    });
    // Connected only for the first view, which already counts in Views() here; connecting again
    // for a second view would run UpdateTitles twice per change.
    if (doc->Views().size() == 1) connect(doc, &CVantrelDoc::TitleChanged, this, [this] { UpdateTitles(); });
    if (!screenshot_.isEmpty()) {
        connect(child->View(), &CVantrelView::Painted, this, [this] {
            // Painted can come many times; only the first one starts the timer.
            if (shotTaken_) return;
            shotTaken_ = true;
            // The 300 ms let further painting settle before the grab. The geometry is written
            // before the exit, while the view is still there to be measured.
            QTimer::singleShot(300, this, [this] {
                grab().save(screenshot_, "PNG");
                WriteShotGeometry();
                QApplication::exit(0);
            });
        });
    }
    // Maximising or restoring a window changes the frame's title.
    connect(child, &QMdiSubWindow::windowStateChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { UpdateTitles(); }); });
    // The list already holds the new child, so a size of 1 means it is the first window.
    if (mdi_->subWindowList().size() == 1) child->showMaximized();
    else child->show();
    child->View()->OnInitialUpdate();
    mdi_->setActiveSubWindow(child);
    // Menu set 129 has to be up for the first document; for later windows this call returns at
    // once.
    ShowMenus(129);
    UpdateTitles();
    UpdateActions();
}

void CMainFrame::CloseViewsOf(CVantrelDoc* doc)
{
    // ChildFrames builds a separate vector, so frames can close during the loop.
    for (CChildFrame* c : ChildFrames())
        if (c->Document() == doc) {
            // Detach the view now: the document goes before Qt deletes the frame.
            c->View()->setParent(nullptr);
            delete c->View();
            c->CloseWithoutAsking();
        }
    // Other documents may still have windows, so the menus go back to the closed state only when
    // none is left.
    if (mdi_->subWindowList().isEmpty()) ShowMenus(128);
    UpdateTitles();
}

void CMainFrame::ActivateDocument(CVantrelDoc* doc)
{
    for (CChildFrame* c : ChildFrames())
        if (c->Document() == doc) {
            mdi_->setActiveSubWindow(c);
            return;
        }
}

void CMainFrame::UpdateTitles()
{
    // counts is filled completely before the titles are set, since the first frame already needs
    // its document's total. Frames of A, A and B get A:1, A:2 and plain B.
    std::map<CVantrelDoc*, int> counts, seen;
    const auto frames = ChildFrames();
    for (CChildFrame* c : frames) ++counts[c->Document()];
    for (CChildFrame* c : frames) c->UpdateTitle(++seen[c->Document()], counts[c->Document()]);
    CVantrelDoc* d = ActiveDocument();
    QMdiSubWindow* active = mdi_->activeSubWindow() ? mdi_->activeSubWindow() : mdi_->currentSubWindow();
    // Comes after the child titles, because the active child's window title is one of the inputs.
    setWindowTitle(MainFrameTitle(AppTitle(), d ? QString::fromStdString(d->Title()) : QString(),
                                  active ? active->windowTitle() : QString(), active && active->isMaximized(),
                                  d != nullptr));
}

void CMainFrame::OnSubWindowActivated()
{
    ShowMenus(mdi_->subWindowList().isEmpty() ? 128 : 129);
    statusBar()->clearMessage();
    UpdateTitles();
    UpdateActions();
}

// Asks view, document, frame and application in turn; the first that marks ui as handled decides,
// and the rest are not asked. OnCommand offers commands in the same order, so keep the two in
// step.
CmdUI CMainFrame::UpdateCommand(int id) const
{
    CmdUI ui;
    if (CVantrelView* v = ActiveView()) {
        v->OnUpdateCommand(id, ui);
        if (ui.handled) return ui;
        if (CVantrelDoc* d = v->GetDocument()) {
            d->OnUpdateCommand(id, ui);
            if (ui.handled) return ui;
        }
    }
    OnUpdateFrameCommand(id, ui);
    if (ui.handled) return ui;
    TheApp().OnUpdateCommand(id, ui);
    if (ui.handled) return ui;
    ui.Enable(false); // nobody handles it here
    return ui;
}

void CMainFrame::OnUpdateFrameCommand(int id, CmdUI& ui) const
{
    const bool haveDoc = ActiveView() != nullptr;
    switch (id) {
    // isVisible is also false while the main window itself is hidden, as during construction; the
    // refresh when a menu opens sets the check mark right.
    case ID_VIEW_TOOLBAR: ui.Enable(true); ui.SetCheck(toolBar_ && toolBar_->isVisible()); break;
    case ID_VIEW_STATUS_BAR: ui.Enable(true); ui.SetCheck(statusBar()->isVisible()); break;
    case ID_WINDOW_NEW:
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE:
    case ID_WINDOW_ARRANGE: ui.Enable(haveDoc); break;
    case ID_APP_EXIT: ui.Enable(true); break;
    // An id not listed leaves ui untouched, so UpdateCommand goes on to the application.
    default: break;
    }
}

void CMainFrame::UpdateActions()
{
    for (auto& [id, a] : actions_) {
        const CmdUI ui = UpdateCommand(id);
        a->setEnabled(ui.enabled);
        // The check mark moves only when a handler set one; otherwise the action keeps what it
        // had. setChecked does not emit triggered, so no command runs from here.
        if (a->isCheckable() && ui.setCheck) a->setChecked(ui.checked);
    }
}

void CMainFrame::ArrangeIcons()
{
    int x = 0;
    for (QMdiSubWindow* s : mdi_->subWindowList()) {
        if (!s->isMinimized()) continue;
        // Minimized windows line up from the left along the bottom edge, each starting where the
        // last one ended: with widths of 160 they stand at x = 0, 160, 320. There is no second
        // row.
        s->move(x, mdi_->viewport()->height() - s->height());
        x += s->width();
    }
}

// True means the id belongs to the frame, even when there was no document to act on; it keeps
// OnCommand from passing the command on to the application.
bool CMainFrame::OnFrameCommand(int id)
{
    switch (id) {
    case ID_VIEW_TOOLBAR: toolBar_->setVisible(!toolBar_->isVisible()); return true;
    case ID_VIEW_STATUS_BAR: statusBar()->setVisible(!statusBar()->isVisible()); return true;
    case ID_WINDOW_NEW:
        if (CVantrelDoc* d = ActiveDocument()) OpenViewFor(d);
        return true;
    case ID_WINDOW_CASCADE: mdi_->cascadeSubWindows(); return true;
    case ID_WINDOW_TILE: mdi_->tileSubWindows(); return true;
    case ID_WINDOW_ARRANGE: ArrangeIcons(); return true;
    case ID_FILE_CLOSE:
        if (CVantrelDoc* d = ActiveDocument()) TheApp().CloseDocument(d);
        return true;
    // Goes through closeEvent, so the documents are closed first and can stop the exit.
    case ID_APP_EXIT: close(); return true;
    default: return false;
    }
}

void CMainFrame::OnCommand(int id)
{
    // The state is worked out afresh because shortcut keys arrive here without passing a QAction
    // that could be disabled.
    const CmdUI ui = UpdateCommand(id);
    if (ui.enabled) {
        bool done = false;
        if (CVantrelView* v = ActiveView()) {
            done = v->OnCommand(id);
            if (!done && v->GetDocument()) done = v->GetDocument()->OnCommand(id);
        }
        if (!done) done = OnFrameCommand(id);
        if (!done) TheApp().OnCommand(id);
    }
    // Runs for refused commands too: a command can change the state of others, and a checkable
    // action was flipped back before it came here.
    UpdateActions();
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    // A false result keeps the window, and with it the program, open.
    if (!TheApp().CloseAllDocuments()) {
        e->ignore();
        return;
    }
    e->accept();
    QApplication::quit();
}

static QStringList DroppedDocuments(const QMimeData* md)
{
    QStringList out;
    if (!md || !md->hasUrls()) return out;
    for (const QUrl& u : md->urls()) {
        if (!u.isLocalFile()) continue;
        const QString f = u.toLocalFile();
        // Only the part after the last dot counts, in either case: "a.VTL" passes, "a.vtl.bak"
        // does not.
        if (QFileInfo(f).suffix().compare("vtl", Qt::CaseInsensitive) == 0) out << f;
    }
    return out;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e)
{
    // One matching file is enough to accept a mixed drop; the others are left out when it is
    // opened.
    if (!DroppedDocuments(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* e)
{
    if (OpenDropped(e->mimeData()) == 0) return;
    e->acceptProposedAction();
    activateWindow();
}

int CMainFrame::OpenDropped(const QMimeData* md)
{
    const QStringList files = DroppedDocuments(md);
    for (const QString& f : files) TheApp().OpenDocumentFile(f.toStdString());
    UpdateActions();
    // Counts the matching files handed to the application, not those that opened successfully.
    return int(files.size());
}

// Has to be set before a view is opened, as OpenViewFor hooks up the picture only when the path is
// not empty.
void CMainFrame::ArmScreenshot(const QString& path) { screenshot_ = path; }

void CMainFrame::WriteShotGeometry() const
{
    // Beside the picture: where the active view's client area lies in it and
    // its mapping, so a check can tell where the drawing must be.
    CVantrelView* v = ActiveView();
    if (!v) return;
    // Measured from the top left corner of this frame, the same widget that grab() draws, so the
    // position applies to the picture. A 800 by 600 viewport at (0, 60) is written as "viewport 0
    // 60 800 600".
    const QPoint at = v->viewport()->mapTo(this, QPoint(0, 0));
    const QSize size = v->viewport()->size();
    const platform::IPoint org = v->State().ViewportOrg();
    const ZSize log = v->State().TotalLogical();
    const std::string text = platform::Format("viewport %d %d %d %d\nlogical %d %d\norigin %d %d\nzoom %.6f\n",
                                              at.x(), at.y(), size.width(), size.height(), log.cx, log.cy,
                                              org.x, org.y, double(v->Zoom()));
    // The suffix is appended to the whole name, so shot.png gets shot.png.geometry.
    platform::AtomicWriteFile(screenshot_.toStdString() + ".geometry", text);
}
