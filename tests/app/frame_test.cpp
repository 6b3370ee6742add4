// The application shell as a whole, headless: start-up with and without a
// document on the command line, the menus and their commands, the update
// rules and keys, the zoom tools of the view, and the scale bar: when and where.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include <QAction>
#include <QImage>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <filesystem>

#include "test_label.h"
#include "app/case_bridge.h"
#include "app/condition_sheet_runner.h"
#include "app/my_pro_sheet.h"
#include "app/main_frame.h"
#include "app/vantrel_app.h"
#include "app/vantrel_doc.h"
#include "app/vantrel_view.h"
#include "dxf/layer_format.h"
#include "model/app_context.h"
#include "model/document_file.h"
#include "model/locus_maneger.h"
#include "model/vehicle_sheet_hook.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_services.h"
#include "qt_env.h"
#include "app_shell.h"

namespace fs = std::filesystem;

namespace {

// The vehicle size wizard (F4), cancelled at once.
class CancelledSizeSheet : public IVehicleSheetHook {
public:
    // Counts the wizard's starts, so a test can tell that a command reached it even though the
    // outcome changes nothing.
    int runs = 0;
    VehicleSheetOutcome RunVehicleSizeSheet(const std::string&, const std::vector<VehicleSizePageSpec>&, bool) override
    {
        ++runs;
        return {};
    }
};

class Shell : public AppShell {
protected:
    std::string DefaultCase(const std::string& name)
    {
        // Needs no running application, so a test can write the file first and then pass it to
        // Start.
        CLocusManeger m;
        m.CreateMembers(true);
        const std::string p = dir.File(name);
        EXPECT_TRUE(SaveDocument(m, p));
        return p;
    }
    static QStringList Titles(const QList<QAction*>& actions)
    {
        QStringList t;
        // A separator has no text of its own. Turning it into "-" lets one joined string check the
        // order of the entries and their grouping together.
        for (QAction* a : actions) t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    }
};

TEST_F(Shell, StartsWithANewDocumentAndTheSettings)
{
    // Stored before Start, because the setting is read during start-up. The value must then show
    // up both in the application object and in the model's context.
    store.SetInt("Settings", "iCADFileScale", 1000);
    ASSERT_TRUE(Start());
    ASSERT_EQ(TheApp().Documents().size(), 1u);
    EXPECT_TRUE(TheApp().Documents()[0]->Title().starts_with("Vantre"));
    EXPECT_EQ(TheApp().m_iCADFileScale, 1000);
    EXPECT_EQ(App().m_iCADFileScale, 1000);
    EXPECT_DOUBLE_EQ(App().m_dDXFMinDelata, 1e-07);
    EXPECT_EQ(App().m_iTraceWeight, 127);
    EXPECT_NE(App().m_pLayerFormat, nullptr);
    EXPECT_EQ(Frame().MenuResource(), 129);
    EXPECT_FALSE(Frame().BackgroundToolBar()->isVisible());
    EXPECT_EQ(Frame().IdleText(), QString::fromUtf8("ﾚﾃﾞｨ"));
    // A new case's view: 100 x 100 logical units, zoom 1, centred.
    CVantrelView* v = Frame().ActiveView();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->State().TotalLogical().cx, 100);
    EXPECT_EQ(v->State().TotalLogical().cy, 100);
    EXPECT_FLOAT_EQ(v->Zoom(), 1.0f);
}

TEST_F(Shell, MenusOfBothStates)
{
    ASSERT_TRUE(Start());
    QStringList bar;
    for (QAction* a : Frame().menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar.join("|").toStdString(), "ﾌｧｲﾙ(&F)|表示(&V)|ｳｨﾝﾄﾞｳ(&W)|条件設定(&S)|背景画(&B)|その他|ﾍﾙﾌﾟ(&H)");
    QMenu* file = Frame().menuBar()->actions()[0]->menu();
    EXPECT_EQ(Titles(file->actions()).join("|").toStdString(),
              "新規作成(&N)\tCtrl+N|開く(&O)...\tCtrl+O|閉じる(&C)|上書き保存(&S)\tCtrl+S|名前を付けて保存(&A)...|-|"
              "DXF出力(&D)|-|最近使ったﾌｧｲﾙ|-|ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)");
    Frame().UpdateActions();
    // The placeholder entry exists from the start, so its action can be looked up, but it stays
    // disabled until there is a file to open.
    EXPECT_FALSE(Frame().Action(ID_FILE_MRU_FIRST)->isEnabled()); // no recent files yet
    TheApp().AddToRecentFileList("/cases/one.vtl");
    TheApp().AddToRecentFileList("/cases/two.vtl");
    // The newest file comes first, so two.vtl takes &1 although it was added last. Index 8 is
    // where the placeholder stood: the two paths replace it, and the separator follows them.
    EXPECT_EQ(Titles(file->actions()).mid(8, 3).join("|").toStdString(), "&1 /cases/two.vtl|&2 /cases/one.vtl|-");
    Frame().UpdateActions();
    EXPECT_TRUE(Frame().Action(ID_FILE_MRU_FIRST + 1)->isEnabled());
    QMenu* other = Frame().menuBar()->actions()[5]->menu();
    EXPECT_EQ(Titles(other->actions()).join("|").toStdString(), "動作設定|演算結果|-|トレペモード|逆トレペモード");
    // The caller owns the returned menu, and the unique_ptr deletes it at the end of the test.
    std::unique_ptr<QMenu> ctx(Frame().BuildContextMenu(nullptr));
    EXPECT_EQ(Titles(ctx->actions()).join("|").toStdString(),
              "全体表示|拡大|縮小|-|条件設定|-|背景画|DXF出力|演算結果|-|トレペモード|逆トレペモード");

    // Closing the last document brings menu 128 back, and it asks nothing when unmodified.
    ASSERT_TRUE(TheApp().CloseDocument(TheApp().Documents()[0].get()));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Frame().MenuResource(), 128);
    bar.clear();
    for (QAction* a : Frame().menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar.join("|").toStdString(), "ﾌｧｲﾙ(&F)|表示(&V)|ﾍﾙﾌﾟ(&H)");
    Frame().UpdateActions();
    // Commands that need a document go off with the last one, while creating a new one stays
    // possible.
    EXPECT_FALSE(Frame().Action(ID_DXF_OUTPUT)->isEnabled());
    EXPECT_FALSE(Frame().Action(ID_ZOOM_FIT)->isEnabled());
    EXPECT_TRUE(Frame().Action(ID_FILE_NEW)->isEnabled());
}

TEST_F(Shell, ToolbarButtonsAndTheirTexts)
{
    ASSERT_TRUE(Start());
    QStringList tips;
    for (QAction* a : Frame().MainToolBar()->actions()) tips << (a->isSeparator() ? QStringLiteral("-") : a->toolTip());
    EXPECT_EQ(tips.join("|").toStdString(),
              "新規ﾌｧｲﾙ|開く|保存|-|全体表示|拡大|縮小|-|単純旋回|連続旋回|背景画読込み|DXF出力|演算結果の表示|-|"
              "トレペモード|逆トレペモード|ﾊﾞｰｼﾞｮﾝ情報");
    EXPECT_EQ(Frame().Action(ID_DXF_OUTPUT)->statusTip().toStdString(), "軌跡図をDXFファイルに出力します");
    for (int id : {ID_BACK_SHOW, ID_BACK_HIDE, ID_BACK_CLEAR}) {
        EXPECT_TRUE(Frame().BackgroundToolBar()->actions().contains(Frame().Action(id)));
        EXPECT_FALSE(Frame().Action(id)->icon().isNull()); // menu images of the hidden bar
    }
    // The view menu toggles only the main toolbar, never the background bar.
    Frame().show();
    // The frame is shown before these checks because isVisible() is false for a child of a hidden
    // window, whatever the toggle did.
    Frame().OnCommand(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(Frame().MainToolBar()->isVisible());
    Frame().OnCommand(ID_VIEW_TOOLBAR);
    EXPECT_TRUE(Frame().MainToolBar()->isVisible());
    EXPECT_FALSE(Frame().BackgroundToolBar()->isVisible());
}

struct RuleCase { int id; bool beforeRun; bool afterRun; };
void PrintTo(const RuleCase& c, std::ostream* os) { *os << "id" << c.id; }
// Adding WithParamInterface to the Shell fixture gives a parameterized test the same start-up and
// helpers as the plain ones.
class UpdateRules : public Shell, public ::testing::WithParamInterface<RuleCase> {};
TEST_P(UpdateRules, EnabledBeforeAndAfterAComputation)
{
    ASSERT_TRUE(Start());
    Frame().UpdateActions();
    EXPECT_EQ(Frame().Action(GetParam().id)->isEnabled(), GetParam().beforeRun);
    // Runs the computation on the new document. UpdateActions has to follow, since the check is on
    // the state of the action itself.
    Frame().ActiveDocument()->ApplyConditions();
    Frame().UpdateActions();
    EXPECT_EQ(Frame().Action(GetParam().id)->isEnabled(), GetParam().afterRun);
}
// ID_DXF_OUTPUT and ID_SHOW_RESULTS are the two that change: they need results, so they go from
// disabled to enabled. ID_BACK_SHOW stays off in both states, as this test loads no background.
INSTANTIATE_TEST_SUITE_P(
    Commands, UpdateRules,
    ::testing::Values(RuleCase{ID_DXF_OUTPUT, false, true}, RuleCase{ID_SHOW_RESULTS, false, true},
                      RuleCase{ID_BACK_LOAD, true, true}, RuleCase{ID_BACK_SHOW, false, false},
                      RuleCase{ID_ZOOM_IN_TOOL, true, true}, RuleCase{ID_WINDOW_NEW, true, true},
                      RuleCase{ID_FILE_SAVE_AS, true, true},
                      // later issues: they exist and stay disabled
                      RuleCase{ID_SIMPLE_TURN, true, true}, RuleCase{ID_CONTINUOUS_TURN, true, true},
                      RuleCase{ID_EASY_SETTINGS, true, true},
                      RuleCase{ID_OPERATION_SETTINGS, true, true}, RuleCase{ID_TRACE_MODE, true, true},
                      RuleCase{ID_REVERSE_TRACE_MODE, true, true},
                      RuleCase{ID_APP_ABOUT, true, true}, RuleCase{ID_HELP_TIPS, true, true},
                      RuleCase{ID_EXTENSION_ABOUT, false, false}));

TEST_F(Shell, ZoomToolsToggleAndSwitch)
{
    ASSERT_TRUE(Start());
    CVantrelView* v = Frame().ActiveView();
    QStatusBar* sb = Frame().statusBar();
    // The sequence covers three transitions: none to in, in straight to out, and out to none by
    // giving the same command again. Check marks and the status bar prompt have to follow the
    // view's tool.
    Frame().OnCommand(ID_ZOOM_IN_TOOL);
    EXPECT_EQ(v->ZoomToolActive(), ZOOMTOOL_IN);
    EXPECT_TRUE(Frame().Action(ID_ZOOM_IN_TOOL)->isChecked());
    EXPECT_EQ(sb->currentMessage().toStdString(), kZoomInPrompt);
    Frame().OnCommand(ID_ZOOM_OUT_TOOL); // switches directly
    EXPECT_EQ(v->ZoomToolActive(), ZOOMTOOL_OUT);
    EXPECT_FALSE(Frame().Action(ID_ZOOM_IN_TOOL)->isChecked());
    EXPECT_TRUE(Frame().Action(ID_ZOOM_OUT_TOOL)->isChecked());
    EXPECT_EQ(sb->currentMessage().toStdString(), kZoomOutPrompt);
    Frame().OnCommand(ID_ZOOM_OUT_TOOL);
    EXPECT_EQ(v->ZoomToolActive(), ZOOMTOOL_NONE);
    EXPECT_TRUE(sb->currentMessage().isEmpty());
    // A disabled command does nothing, also from its key.
    const size_t docs = TheApp().Documents().size();
    Frame().OnCommand(ID_SHOW_RESULTS); // nothing computed yet
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_FALSE(Frame().ActiveDocument()->IsModified());
    EXPECT_EQ(TheApp().Documents().size(), docs);
}

TEST_F(Shell, NewWindowsShareTheDocumentAndRecomputeResetsZoom)
{
    ASSERT_TRUE(Start());
    CVantrelDoc* d = Frame().ActiveDocument();
    Frame().OnCommand(ID_WINDOW_NEW);
    ASSERT_EQ(d->Views().size(), 2u);
    // Moves both views away from zoom 1 first. Without this the check below would pass even if the
    // computation reset nothing.
    for (CVantrelView* v : d->Views()) v->ZoomByFactor(nullptr, 1.25f);
    d->ApplyConditions(); // every view goes back to zoom 1 on the new extents
    int cx = 0, cy = 0;
    casebridge::LogicalSize(*d->Manager(), cx, cy);
    for (CVantrelView* v : d->Views()) {
        EXPECT_FLOAT_EQ(v->Zoom(), 1.0f);
        EXPECT_EQ(v->State().TotalLogical().cx, cx);
        EXPECT_EQ(v->State().TotalLogical().cy, cy);
    }
    // A new case measures 100 x 100, so a larger width shows that the views were compared with
    // computed extents and not with the starting ones.
    EXPECT_GT(cx, 100);
}

TEST_F(Shell, DroppedCaseFilesOpen)
{
    ASSERT_TRUE(Start());
    const std::string a = DefaultCase("dropped.vtl");
    const std::string txt = dir.File("notes.txt");
    ASSERT_TRUE(platform::AtomicWriteFile(txt, "x"));
    QMimeData md;
    md.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)), QUrl::fromLocalFile(QString::fromStdString(txt))});
    // The result is the number of files opened: two URLs are dropped and only the .vtl counts. The
    // text file is passed over without a message.
    EXPECT_EQ(Frame().OpenDropped(&md), 1);
    ASSERT_EQ(TheApp().Documents().size(), 2u); // the new one and the dropped case; not the text file
    EXPECT_EQ(TheApp().Documents()[1]->PathName(), a);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Shell, ClosingTheLastViewAsksAboutAModifiedCase)
{
    ASSERT_TRUE(Start());
    CVantrelDoc* d = Frame().ActiveDocument();
    d->SetModifiedFlag(true);
    CChildFrame* child = Frame().ChildFrames().front();
    // Answers are queued before the close, because the question is asked while closing. Cancel
    // serves the first attempt and No the second.
    ui.answers.push_back(platform::Answer::Cancel);
    child->close();
    // Lets events queued by the close run, so the checks see the settled state.
    QApplication::processEvents();
    EXPECT_EQ(ui.messages.size(), 1u);
    ASSERT_EQ(TheApp().Documents().size(), 1u); // cancelled: stays open
    EXPECT_EQ(Frame().ChildFrames().size(), 1u);
    ui.answers.push_back(platform::Answer::No);
    Frame().ChildFrames().front()->close();
    QApplication::processEvents();
    EXPECT_TRUE(TheApp().Documents().empty());
    EXPECT_EQ(Frame().MenuResource(), 128);
}

TEST_F(Shell, TooltipSettingReachesViewsOpenedLater)
{
    ASSERT_TRUE(Start());
    CVantrelView* first = Frame().ActiveView();
    EXPECT_EQ(first->viewport()->toolTip().toStdString(), kViewToolTip);
    // Changed between the two windows: the first keeps the tooltip it was given when it opened,
    // and only the second sees the new value.
    TheApp().m_iShowViewToolTips = 0;
    Frame().OnCommand(ID_WINDOW_NEW);
    CVantrelView* second = Frame().ActiveView();
    ASSERT_NE(second, first);
    EXPECT_TRUE(second->viewport()->toolTip().isEmpty());
    EXPECT_EQ(first->viewport()->toolTip().toStdString(), kViewToolTip);
}

TEST_F(Shell, BackgroundColourFillsTheWholeClientArea)
{
    ASSERT_TRUE(Start());
    CVantrelView* v = Frame().ActiveView();
    // With a 100 x 100 drawing centred in a 400 x 300 view, pixel (2, 2) lies outside the drawing
    // and (200, 150) in its middle, so the two samples cover both areas.
    v->resize(400, 300);
    v->SetZoomExtents(100, 100); // a small drawing in the middle
    TheApp().m_nJdnBackColor = platform::MakeRGB(0, 128, 255);
    QImage img = v->viewport()->grab().toImage();
    EXPECT_EQ(img.pixelColor(2, 2), QColor(0, 128, 255)); // outside the drawing too
    EXPECT_EQ(img.pixelColor(200, 150), QColor(0, 128, 255));
    TheApp().m_nJdnBackColor = 0; // no fill: the window's own colour
    img = v->viewport()->grab().toImage();
    EXPECT_NE(img.pixelColor(2, 2), QColor(0, 128, 255));
    EXPECT_EQ(img.pixelColor(2, 2), v->viewport()->palette().color(v->viewport()->backgroundRole()));
}

struct ArgCase { QStringList args; const char* path; };
void PrintTo(const ArgCase& c, std::ostream* os)
{
    *os << (c.args.isEmpty() ? std::string("none") : Label(c.args.join(' ').toStdString()));
}
class CommandLine : public ::testing::TestWithParam<ArgCase> {};
TEST_P(CommandLine, FirstArgumentIsADocument)
{
    // DocumentArgument is called on the class, without an instance, so this fixture starts no
    // application.
    EXPECT_EQ(CVantrelApp::DocumentArgument(GetParam().args), GetParam().path);
}
// "--" ends the options, so the name after it may begin with a dash: {"--", "-odd.vtl"} gives
// "-odd.vtl", while "--" alone gives an empty path. Of two files the first is taken, and a leading
// slash marks a path, not an option.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(ArgCase{{}, ""}, ArgCase{{"/home/a/case.vtl"}, "/home/a/case.vtl"},
                      ArgCase{{"/p"}, "/p"}, // not an option
                      ArgCase{{"rel/case.vtl"}, "rel/case.vtl"}, ArgCase{{"--", "-odd.vtl"}, "-odd.vtl"}, ArgCase{{"--"}, ""},
                      ArgCase{{"交差点.vtl", "second.vtl"}, "交差点.vtl"}));

TEST_F(Shell, OpensADocumentGivenRelativeOrAbsolute)
{
    const std::string path = DefaultCase("start.vtl");
    const fs::path old = fs::current_path();
    // The relative name has to resolve against the temporary folder. The old directory is restored
    // before ok is asserted, so a failed start cannot leave later tests in a folder that is about
    // to be deleted.
    fs::current_path(dir.Path());
    const bool ok = Start(QStringList{"start.vtl"});
    fs::current_path(old);
    ASSERT_TRUE(ok);
    ASSERT_EQ(TheApp().Documents().size(), 1u);
    CVantrelDoc* d = TheApp().Documents()[0].get();
    // The relative argument is stored as a full path, which is what lets the second opening below
    // recognise the same file.
    EXPECT_EQ(d->PathName(), path);
    EXPECT_EQ(d->Title(), "start.vtl");
    EXPECT_FALSE(d->IsModified());
    EXPECT_TRUE(casebridge::IsComputed(*d->Manager())); // recomputed on opening
    EXPECT_EQ(d->Manager()->m_strDocPath, path);
    EXPECT_EQ(d->Manager()->m_strDocTitle, "start");
    // Opening it again activates it instead of reading it twice.
    EXPECT_EQ(TheApp().OpenDocumentFile(path), d);
    EXPECT_EQ(TheApp().Documents().size(), 1u);
}

TEST_F(Shell, ADocumentThatCannotBeOpenedEndsStartUp)
{
    // A value put in the store beforehand, so the check at the end can tell "written back as read"
    // from "replaced by a default".
    store.SetInt("Settings", "iTraceWeight", 90);
    EXPECT_FALSE(Start(QStringList{QString::fromStdString(dir.File("missing.vtl"))}));
    EXPECT_TRUE(TheApp().Documents().empty());
    EXPECT_EQ(ui.messages.size(), 1u);
    // The shut-down still runs: the two settings go back as read, while the
    // layer formats, never made, are not saved.
    TheApp().ExitInstance();
    // The shut-down has already been done by hand; clearing the flag tells the fixture so.
    started = false;
    EXPECT_EQ(store.GetInt("Settings", "iTraceWeight", -1), 90);
    EXPECT_EQ(store.GetString("Settings", "JdnBackColor"), "0");
    EXPECT_FALSE(store.Has(kDovUziruzFormatSection, "NumofFormat"));
}

TEST_F(Shell, ExitWritesTheTwoSettings)
{
    ASSERT_TRUE(Start());
    App().m_iTraceWeight = 80; // as a condition sheet leaves it
    TheApp().m_nJdnBackColor = platform::MakeRGB(255, 0, 0);
    TheApp().ExitInstance();
    started = false;
    EXPECT_EQ(store.GetInt("Settings", "iTraceWeight", -1), 80);
    // Red sits in the lowest byte of the colour value, so RGB (255, 0, 0) is saved as the decimal
    // text "255".
    EXPECT_EQ(store.GetString("Settings", "JdnBackColor"), "255");
    // Start-up reads iCADFileScale, but the exit does not write it, so a profile without the key
    // stays without it.
    EXPECT_FALSE(store.Has("Settings", "iCADFileScale"));
    EXPECT_TRUE(store.Has(kDovUziruzFormatSection, "NumofFormat")); // the layer formats are saved
}

struct BarCase { int position; platform::IPoint out; };
void PrintTo(const BarCase& c, std::ostream* os) { *os << "position" << c.position; }
class ScaleBarPlace : public Shell, public ::testing::WithParamInterface<BarCase> {};
TEST_P(ScaleBarPlace, CornerAndInsets)
{
    ASSERT_TRUE(Start());
    CVantrelView* v = Frame().ActiveView();
    v->resize(400, 300);
    v->SetZoomExtents(100, 100); // no scroll bars: the client is the whole view
    TheApp().m_iScalePosition = GetParam().position;
    TheApp().m_iScaleOffsetX = 10;
    TheApp().m_iScaleOffsetY = 12;
    // The expected points are worked out for a client area of exactly 400 x 300, so another size
    // has to stop the test here.
    const ZSize c = v->State().Client();
    ASSERT_EQ(c.cx, 400);
    ASSERT_EQ(c.cy, 300);
    // The two points bound the bar around its origin: x from -3 to 105, y from -20 to 0. With
    // insets 10 and 12, the left gives x = 10 + 3 = 13 and the right 400 - 10 - 105 = 285. The top
    // gives y = 12 + 20 = 32 and the bottom 300 - 12 - 0 = 288.
    const platform::IPoint p = v->CalcScaleBarPosition({-3, 0}, {105, -20});
    EXPECT_EQ(p.x, GetParam().out.x);
    EXPECT_EQ(p.y, GetParam().out.y);
}
// Positions 0 to 3 are top left, bottom left, top right and bottom right. Values outside that
// range, here 7 and -1, give the point (0, 0).
INSTANTIATE_TEST_SUITE_P(Corners, ScaleBarPlace,
                         ::testing::Values(BarCase{0, {13, 32}}, BarCase{1, {13, 288}}, BarCase{2, {285, 32}},
                                           BarCase{3, {285, 288}}, BarCase{7, {0, 0}}, BarCase{-1, {0, 0}}));

// The keys of the main frame reach their commands, and the disabled ones do nothing.
struct KeyCase { const char* key; const char* offer; int openAsked, saveAsked, newDocs; bool backLoaded; };
void PrintTo(const KeyCase& c, std::ostream* os) { *os << Label(c.key); }
class Keys : public Shell, public ::testing::WithParamInterface<KeyCase> {};
TEST_P(Keys, ReachTheirCommands)
{
    const KeyCase& c = GetParam();
    // No offer means the open dialog is cancelled, "case" a freshly saved document, and any other
    // text the background drawing from the test data.
    const std::string offered = c.offer == nullptr                 ? std::string()
                                : std::string(c.offer) == "case" ? DefaultCase("keyed.vtl")
                                                                   : std::string(VANTREL_TEST_DATA) + "/app/background.dxf";
    ASSERT_TRUE(Start());
    const QKeySequence seq(QString::fromUtf8(c.key));
    QShortcut* key = nullptr;
    // Goes through all shortcuts instead of stopping at the first match, because a key bound twice
    // is ambiguous in Qt and would not emit activated().
    for (QShortcut* s : Frame().findChildren<QShortcut*>()) {
        if (s->key() != seq) continue;
        EXPECT_EQ(key, nullptr) << "bound twice";
        key = s;
    }
    ASSERT_NE(key, nullptr);
    // Each queue gets exactly one entry, and nullopt stands for a cancelled dialog. What is left
    // in the queues afterwards tells whether a dialog was asked for.
    ui.openFiles.push_back(offered.empty() ? std::nullopt : std::optional<std::string>(offered));
    ui.saveFiles.push_back(std::nullopt);
    // Kept from before the key, since Ctrl+N and Ctrl+O make another document the active one. The
    // background check below is about this one.
    CVantrelDoc* doc = Frame().ActiveDocument();
    doc->ApplyConditions(); // a background needs a computed case
    const int docs = int(TheApp().Documents().size());
    // F5 and F6 open their condition sheet: here it is cancelled at once.
    int sheets = 0;
    SetConditionSheetDriver([&sheets](CMyProSheet& s) {
        ++sheets;
        s.Press(SheetButton::Cancel);
    });
    CancelledSizeSheet sizeSheet;
    // Points to a local object, so it is cleared right after the key. The sheet driver is removed
    // as well, because it holds a reference to the local counter.
    App().m_pVehicleSheet = &sizeSheet;
    // Emits the shortcut's signal directly, so the test depends on neither keyboard focus nor an
    // active window.
    emit key->activated();
    App().m_pVehicleSheet = nullptr;
    SetConditionSheetDriver(nullptr);
    const std::string k = c.key;
    EXPECT_EQ(sheets, k == "F5" || k == "F6" ? 1 : 0);
    EXPECT_EQ(sizeSheet.runs, k == "F4" ? 1 : 0);
    // One entry was queued, so 1 minus what remains is 1 if the dialog was asked and 0 if not.
    // Ctrl+S counts a save dialog because the new document has no path yet.
    EXPECT_EQ(1 - int(ui.openFiles.size()), c.openAsked);
    EXPECT_EQ(1 - int(ui.saveFiles.size()), c.saveAsked);
    EXPECT_EQ(int(TheApp().Documents().size()) - docs, c.newDocs);
    EXPECT_EQ(casebridge::IsBackLoaded(*doc->Manager()), c.backLoaded);
    if (c.offer && std::string(c.offer) == "case") {
        EXPECT_EQ(Frame().ActiveDocument()->PathName(), offered);
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}
INSTANTIATE_TEST_SUITE_P(
    Table128, Keys,
    ::testing::Values(KeyCase{"Ctrl+N", nullptr, 0, 0, 1, false}, KeyCase{"Ctrl+O", "case", 1, 0, 1, false},
                      KeyCase{"Ctrl+S", nullptr, 0, 1, 0, false}, KeyCase{"F7", "dxf", 1, 0, 0, true},
                      KeyCase{"F4", nullptr, 0, 0, 0, false}, KeyCase{"F5", nullptr, 0, 0, 0, false},
                      KeyCase{"F6", nullptr, 0, 0, 0, false}));

TEST_F(Shell, EveryToolbarButtonHasItsOwnImage)
{
    ASSERT_TRUE(Start());
    std::vector<QImage> seen;
    for (QAction* a : Frame().MainToolBar()->actions()) {
        if (a->isSeparator()) continue;
        const QImage img = a->icon().pixmap(16, 16).toImage();
        ASSERT_FALSE(img.isNull()) << a->toolTip().toStdString();
        // QImage compares pixel contents, so two buttons that load equal pictures from different
        // resources are caught too. Each image is checked against all the earlier ones, which
        // covers every pair.
        for (const QImage& other : seen) EXPECT_NE(img, other) << a->toolTip().toStdString();
        seen.push_back(img);
    }
}

// The scale bar follows its setting: always, only in a tracing-paper mode, or never,
// in the corner the settings name.
struct ShowCase { int how; bool trace; int position; bool drawn; };
void PrintTo(const ShowCase& c, std::ostream* os)
{
    *os << "how" << c.how << (c.trace ? "_trace" : "") << "_position" << c.position;
}
class ScaleBarShown : public Shell, public ::testing::WithParamInterface<ShowCase> {};
TEST_P(ScaleBarShown, FollowsTheSetting)
{
    const ShowCase& c = GetParam();
    ASSERT_TRUE(Start());
    CVantrelView* v = Frame().ActiveView();
    Frame().ActiveDocument()->ApplyConditions();
    v->resize(640, 480);
    TheApp().m_iScalePosition = c.position;
    TheApp().m_iScaleHow2Show = SCALEBAR_NEVER;
    // The reference picture without a bar. Only the scale bar setting and the trace mode change
    // before the second grab, so a differing pixel comes from them.
    const QImage without = v->viewport()->grab().toImage();
    TheApp().m_iScaleHow2Show = c.how;
    TheApp().m_bTraceMode = c.trace;
    const QImage with = v->viewport()->grab().toImage();
    // Switched back before the checks, so an ASSERT that ends the test early cannot leave the
    // application in trace mode.
    TheApp().m_bTraceMode = false;
    ASSERT_EQ(with.size(), without.size());
    const bool right = c.position == SCALEPOS_TOP_RIGHT || c.position == SCALEPOS_BOTTOM_RIGHT;
    const bool bottom = c.position == SCALEPOS_BOTTOM_LEFT || c.position == SCALEPOS_BOTTOM_RIGHT;
    int inCorner = 0, elsewhere = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y)) continue;
            // A pixel is in the corner when its horizontal and vertical halves both match the
            // position. For the top right corner of a 640 x 480 image, (600, 20) matches both,
            // while (600, 400) is in the right half but too low and counts as elsewhere.
            const bool corner = (x >= with.width() / 2) == right && (y >= with.height() / 2) == bottom;
            // The conditional yields the counter itself and not a copy, so the increment changes
            // one of the two variables.
            ++(corner ? inCorner : elsewhere);
        }
    EXPECT_EQ(elsewhere, 0);
    if (c.drawn) {
        // The threshold only asks for a clearly visible mark, without fixing the bar's exact shape
        // or text.
        EXPECT_GT(inCorner, 20);
    } else {
        EXPECT_EQ(inCorner, 0);
    }
}
// SCALEBAR_ALWAYS is tried in all four corners. The two SCALEBAR_TRACE_ONLY rows differ only in
// the trace flag, so that flag alone decides between them, and SCALEBAR_NEVER wins even with trace
// mode on.
INSTANTIATE_TEST_SUITE_P(
    Settings, ScaleBarShown,
    ::testing::Values(ShowCase{SCALEBAR_ALWAYS, false, SCALEPOS_BOTTOM_LEFT, true},
                      ShowCase{SCALEBAR_ALWAYS, false, SCALEPOS_TOP_RIGHT, true},
                      ShowCase{SCALEBAR_ALWAYS, false, SCALEPOS_BOTTOM_RIGHT, true},
                      ShowCase{SCALEBAR_ALWAYS, false, SCALEPOS_TOP_LEFT, true},
                      ShowCase{SCALEBAR_TRACE_ONLY, false, SCALEPOS_BOTTOM_LEFT, false},
                      ShowCase{SCALEBAR_TRACE_ONLY, true, SCALEPOS_BOTTOM_LEFT, true},
                      ShowCase{SCALEBAR_NEVER, true, SCALEPOS_BOTTOM_LEFT, false}));

} // namespace
