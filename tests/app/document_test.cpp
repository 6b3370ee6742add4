// The document's state machine: new, open and recompute, save, modified flags
// and the enabling of its commands; background and report commands.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <filesystem>

#include "app/case_bridge.h"
#include "app/command_ids.h"
#include "app/vantrel_app.h"
#include "app/vantrel_doc.h"
#include "model/locus_maneger.h"
#include "model/report_html.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_services.h"
#include "qt_env.h"

namespace fs = std::filesystem;
using platform::Answer;

namespace {

class DocTest : public ::testing::Test {
protected:
    // Must stay declared before store, whose initializer calls dir.File. Members are destroyed in
    // reverse order, so the store also goes before its folder.
    platform::TempDir dir;
    platform::ProfileStore store{dir.File("Vantrel.ini")};
    platform::ScopedScriptedServices ui;
    void SetUp() override { platform::SetProfile(&store); }
    // Runs before the fixture's members are destroyed, so the global profile pointer never
    // outlives store.
    void TearDown() override { platform::SetProfile(nullptr); }

    // Starts from a fresh CmdUI on each call, so a mark or enabling left by an earlier query can't
    // leak into the result. What comes back is a snapshot and doesn't follow later changes of the
    // document.
    static CmdUI State(const CVantrelDoc& d, int id)
    {
        CmdUI u;
        d.OnUpdateCommand(id, u);
        return u;
    }
    std::string BackgroundDxf() const { return std::string(VANTREL_TEST_DATA) + "/app/background.dxf"; }
};

// newDoc is the enabling expected right after OnNewDocument, computed the one expected after
// ApplyConditions on the same document.
struct EnableCase { int id; bool newDoc; bool computed; };
void PrintTo(const EnableCase& c, std::ostream* os) { *os << "id" << c.id; }
// DocTest already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class CommandEnabling : public DocTest, public ::testing::WithParamInterface<EnableCase> {};
TEST_P(CommandEnabling, NewAndComputed)
{
    CVantrelDoc d;
    ASSERT_TRUE(d.OnNewDocument("Vantre1"));
    EXPECT_EQ(State(d, GetParam().id).enabled, GetParam().newDoc);
    d.ApplyConditions();
    EXPECT_EQ(State(d, GetParam().id).enabled, GetParam().computed);
}
// DXF output and the results wait for a computation. Showing, hiding and clearing a background
// depend on a loaded one instead, so they stay disabled in both states here.
INSTANTIATE_TEST_SUITE_P(
    Rules, CommandEnabling,
    ::testing::Values(EnableCase{ID_DXF_OUTPUT, false, true}, EnableCase{ID_SHOW_RESULTS, false, true},
                      EnableCase{ID_BACK_LOAD, true, true}, EnableCase{ID_BACK_SHOW, false, false},
                      EnableCase{ID_BACK_HIDE, false, false}, EnableCase{ID_BACK_CLEAR, false, false},
                      EnableCase{ID_FILE_SAVE, true, true},
                      EnableCase{ID_SIMPLE_TURN, true, true}, EnableCase{ID_CONTINUOUS_TURN, true, true},
                      EnableCase{ID_EASY_SETTINGS, true, true}));

TEST_F(DocTest, NewCaseThenConfirmedConditions)
{
    CVantrelDoc d;
    ASSERT_TRUE(d.OnNewDocument("Vantre1"));
    EXPECT_EQ(d.Title(), "Vantre1");
    EXPECT_FALSE(d.IsModified());
    // An assertion, not an expectation, because the lines below dereference the manager.
    ASSERT_NE(d.Manager(), nullptr);
    EXPECT_EQ(casebridge::RoadPicture(*d.Manager()), nullptr); // nothing drawn before a computation
    EXPECT_FALSE(casebridge::IsComputed(*d.Manager()));
    d.ApplyConditions();
    EXPECT_TRUE(d.IsModified());
    EXPECT_TRUE(casebridge::IsComputed(*d.Manager()));
    EXPECT_NE(casebridge::RoadPicture(*d.Manager()), nullptr);
    EXPECT_NE(casebridge::LocusPicture(*d.Manager()), nullptr);
    EXPECT_FALSE(casebridge::ReportLines(*d.Manager()).empty());
}

TEST_F(DocTest, SaveThenOpenRecomputesAndIsNotModified)
{
    const std::string path = dir.File("case.vtl");
    {
        CVantrelDoc d;
        ASSERT_TRUE(d.OnNewDocument("Vantre1"));
        d.ApplyConditions();
        // Scripted answers are queued, and each file dialog takes one. The check below that the
        // queue is empty again proves that the save did ask for a name.
        ui.saveFiles.push_back(path);
        ASSERT_TRUE(d.DoFileSave()); // no name yet: asks for one
        EXPECT_FALSE(d.IsModified());
        EXPECT_EQ(d.PathName(), path);
        EXPECT_EQ(d.Title(), "case.vtl");
        EXPECT_TRUE(ui.saveFiles.empty());
        EXPECT_TRUE(platform::IsRegularFile(path));
        // Saving a second document puts other.vtl at the head of the recent list, so the later
        // check on path can pass only if saving d again moves it back to the front.
        CVantrelDoc other;
        ASSERT_TRUE(other.OnNewDocument("Vantre2"));
        ui.saveFiles.push_back(dir.File("other.vtl"));
        ASSERT_TRUE(other.DoFileSave());
        EXPECT_EQ(TheApp().RecentFiles().Files().front(), dir.File("other.vtl"));
        // Set by hand so that the next save has a flag to clear; no file name is queued for it.
        d.SetModifiedFlag(true);
        ASSERT_TRUE(d.DoFileSave()); // has a name now: asks nothing
        EXPECT_FALSE(d.IsModified());
        EXPECT_EQ(TheApp().RecentFiles().Files().front(), path); // saved last: first in the list
    }
    // The first document is gone by now, so the computed state and the picture must come from
    // reading the file and computing again, which must not count as a modification.
    CVantrelDoc o;
    ASSERT_TRUE(o.OnOpenDocument(path));
    EXPECT_FALSE(o.IsModified());
    EXPECT_TRUE(casebridge::IsComputed(*o.Manager()));
    EXPECT_NE(casebridge::LocusPicture(*o.Manager()), nullptr);
    EXPECT_TRUE(State(o, ID_DXF_OUTPUT).enabled);
    EXPECT_EQ(TheApp().RecentFiles().Files().front(), path);
    // The recent list is also written to the profile, where the newest entry is File1.
    EXPECT_EQ(store.GetString("Recent File List", "File1"), path);
}

TEST_F(DocTest, OpenFailuresLeaveNoDocument)
{
    const std::string garbage = dir.File("bad.vtl");
    ASSERT_TRUE(platform::AtomicWriteFile(garbage, "not a case"));
    // Three ways to fail: no such file, a file with the wrong content, and a folder in place of a
    // file.
    for (const std::string& p : {dir.File("missing.vtl"), garbage, dir.Path()}) {
        CVantrelDoc d;
        // The scripted services are shared by the three passes, so the messages are cleared for
        // the count of one to hold in each.
        ui.messages.clear();
        EXPECT_FALSE(d.OnOpenDocument(p)) << p;
        EXPECT_EQ(d.Manager(), nullptr);
        EXPECT_EQ(ui.messages.size(), 1u) << p; // the reader says what is wrong, once
    }
}

TEST_F(DocTest, FailedSaveKeepsModifiedAndOldFile)
{
    CVantrelDoc d;
    ASSERT_TRUE(d.OnNewDocument("Vantre1"));
    d.SetModifiedFlag(true);
    // The parent folders don't exist, so the write fails after a name was chosen. That name must
    // not be adopted: the path stays empty and the document stays modified.
    ui.saveFiles.push_back(dir.File("no/such/folder/case.vtl"));
    EXPECT_FALSE(d.DoFileSave());
    EXPECT_TRUE(d.IsModified());
    EXPECT_TRUE(d.PathName().empty());
    EXPECT_FALSE(ui.messages.empty());
    // A cancelled name choice saves nothing and says nothing.
    ui.messages.clear();
    ui.saveFiles.push_back(std::nullopt);
    EXPECT_FALSE(d.DoSave(true));
    EXPECT_TRUE(ui.messages.empty());
}

// proceed is the expected return of SaveModified, that is, whether the caller may go on; saved
// tells whether the file must exist afterwards.
struct AskCase { Answer answer; bool proceed; bool saved; };
void PrintTo(const AskCase& c, std::ostream* os) { *os << "answer" << int(c.answer); }
class SaveModifiedAnswers : public DocTest, public ::testing::WithParamInterface<AskCase> {};
TEST_P(SaveModifiedAnswers, YesNoCancel)
{
    CVantrelDoc d;
    ASSERT_TRUE(d.OnNewDocument("Vantre3"));
    EXPECT_TRUE(d.SaveModified()); // unmodified: asks nothing
    EXPECT_TRUE(ui.messages.empty());
    d.SetModifiedFlag(true);
    ui.answers.push_back(GetParam().answer);
    // Queued for all three answers, but needed just for Yes: the document has no path yet, so
    // saving it asks for one.
    ui.saveFiles.push_back(dir.File("asked.vtl"));
    EXPECT_EQ(d.SaveModified(), GetParam().proceed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Vantre3 への変更を保存しますか?");
    EXPECT_EQ(platform::IsRegularFile(dir.File("asked.vtl")), GetParam().saved);
}
INSTANTIATE_TEST_SUITE_P(Answers, SaveModifiedAnswers,
                         ::testing::Values(AskCase{Answer::Yes, true, true}, AskCase{Answer::No, true, false},
                                           AskCase{Answer::Cancel, false, false}));

TEST_F(DocTest, BackgroundLoadShowHideClear)
{
    CVantrelDoc d;
    ASSERT_TRUE(d.OnNewDocument("Vantre1"));
    d.ApplyConditions();
    // ApplyConditions has set the flag; it is cleared so that the checks below see just what the
    // background commands do.
    d.SetModifiedFlag(false);

    ui.openFiles.push_back(std::nullopt); // cancelled: nothing changes
    d.OnLoadBackground();
    EXPECT_FALSE(d.IsModified());
    EXPECT_FALSE(State(d, ID_BACK_CLEAR).enabled);

    ui.openFiles.push_back(BackgroundDxf());
    d.OnLoadBackground();
    // On failure this prints the last message shown, which may tell why the drawing was not
    // loaded.
    ASSERT_TRUE(casebridge::IsBackLoaded(*d.Manager())) << (ui.messages.empty() ? "" : ui.messages.back());
    EXPECT_TRUE(d.IsModified()); // the document stores the background's path
    EXPECT_NE(casebridge::BackPicture(*d.Manager()), nullptr);
    CmdUI show = State(d, ID_BACK_SHOW), hide = State(d, ID_BACK_HIDE);
    // setCheck tells that the handler set a mark at all, checked which mark it set. Show and hide
    // act as a pair: exactly one is checked while a background is loaded.
    EXPECT_TRUE(show.enabled && show.setCheck && show.checked);
    EXPECT_TRUE(hide.enabled && hide.setCheck && !hide.checked);

    d.SetModifiedFlag(false);
    d.OnHideBackground();
    EXPECT_FALSE(d.IsModified()); // showing and hiding change nothing stored
    // Both states are asked for again, since the earlier copies still hold the marks from before
    // hiding.
    show = State(d, ID_BACK_SHOW);
    hide = State(d, ID_BACK_HIDE);
    EXPECT_FALSE(show.checked);
    EXPECT_TRUE(hide.checked);
    d.OnShowBackground();
    EXPECT_TRUE(State(d, ID_BACK_SHOW).checked);

    d.OnClearBackground();
    EXPECT_TRUE(d.IsModified());
    EXPECT_FALSE(casebridge::IsBackLoaded(*d.Manager()));
    for (int id : {ID_BACK_SHOW, ID_BACK_HIDE, ID_BACK_CLEAR}) {
        const CmdUI u = State(d, id);
        EXPECT_FALSE(u.enabled) << id;
        EXPECT_FALSE(u.setCheck) << id; // the marks stay as they were
    }

    // A load cancelled over a loaded background forgets the stored path: modified too.
    ui.openFiles.push_back(BackgroundDxf());
    d.OnLoadBackground();
    ASSERT_TRUE(casebridge::IsBackLoaded(*d.Manager()));
    d.SetModifiedFlag(false);
    // Unlike the cancelled load at the start, this one has a background to lose: it is unloaded,
    // its path is emptied and the flag is set.
    ui.openFiles.push_back(std::nullopt);
    d.OnLoadBackground();
    EXPECT_FALSE(casebridge::IsBackLoaded(*d.Manager()));
    EXPECT_TRUE(casebridge::BackPath(*d.Manager()).empty());
    EXPECT_TRUE(d.IsModified());
}

TEST_F(DocTest, DxfOutputIsNamedAfterTheDocument)
{
    CVantrelDoc d;
    ASSERT_TRUE(d.OnNewDocument("Vantre1"));
    d.ApplyConditions();
    ui.saveFiles.push_back(dir.File("case.vtl"));
    ASSERT_TRUE(d.DoFileSave());
    // No file name is queued for the output: it takes the document's path with the extension
    // changed, so case.vtl gives case.dxf beside it.
    d.OnDxfOutput();
    EXPECT_TRUE(platform::IsRegularFile(dir.File("case.dxf")));
    ui.saveFiles.push_back(dir.File("renamed.vtl")); // the name follows a save under another name
    ASSERT_TRUE(d.DoSave(true));
    d.OnDxfOutput();
    EXPECT_TRUE(platform::IsRegularFile(dir.File("renamed.dxf")));
    EXPECT_TRUE(ui.messages.empty());

    // Never saved: the output says so and takes the default name in the current folder.
    CVantrelDoc u;
    ASSERT_TRUE(u.OnNewDocument("Vantre2"));
    u.ApplyConditions();
    // The current folder is shared by the whole process. It is put back before the checks, because
    // a failing assertion returns at once and would leave later tests in the temporary folder.
    const fs::path old = fs::current_path();
    fs::current_path(dir.Path());
    u.OnDxfOutput();
    fs::current_path(old);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("先にこのファイルを保存"), std::string::npos);
    EXPECT_TRUE(platform::IsRegularFile(dir.File("Vantrel.dxf")));
}

static std::string ReadAll(const std::string& path)
{
    std::string s;
    // An expectation, because GoogleTest's fatal assertions can't be used in a function that
    // returns a value.
    EXPECT_TRUE(platform::ReadRegularFile(path, s));
    return s;
}

TEST_F(DocTest, ReportPageBytesAndOpening)
{
    CVantrelDoc d;
    ASSERT_TRUE(d.OnNewDocument("Vantre1"));
    d.ApplyConditions();
    const std::string page = dir.File(kReportFileName);
    d.ShowReport(page);
    ASSERT_EQ(ui.opened.size(), 1u);
    EXPECT_EQ(ui.opened[0], page);
    const std::string bytes = ReadAll(page);
    const auto lines = casebridge::ReportLines(*d.Manager());
    EXPECT_EQ(bytes, BuildReportHtml(lines));
    // The page is compared as bytes: its line ends are CRLF and the Japanese part of the title is
    // in code page 932, to match the declared x-sjis.
    const std::string head = "<HTML>\r\n<HEAD>\r\n<META HTTP-EQUIV=Content-Type CONTENT=text/html; charset=x-sjis>\r\n"
                             "<META NAME=GENERATOR Content=Vantrel ReportMaker>\r\n<TITLE>Vantrel " +
                             platform::Utf8ToCp932("演算結果") + "</TITLE>\r\n</HEAD>\r\n<BODY>\r\n";
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    EXPECT_TRUE(bytes.ends_with("</BODY>\r\n</HTML>\r\n"));
    size_t crlf = 0;
    // Stepping by 2 moves past the pair just found; the loop ends when find returns npos.
    for (size_t i = 0; (i = bytes.find("\r\n", i)) != std::string::npos; i += 2) ++crlf;
    // The head has seven line ends and the foot two. A report line adds one for itself and one per
    // '\n' inside it, so a line with two inner breaks adds three.
    size_t expected = 9; // head, foot, and one line per report line plus its own breaks
    for (const std::string& l : lines) expected += 1 + size_t(std::count(l.begin(), l.end(), '\n'));
    EXPECT_EQ(crlf, expected);

    // A second run replaces the whole page.
    d.ShowReport(page);
    // Equal bytes show that the page was not appended to, which would have made it longer.
    EXPECT_EQ(ReadAll(page), bytes);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DocTest, ReportWithoutAProgramToShowItSaysWhereItIs)
{
    CVantrelDoc d;
    ASSERT_TRUE(d.OnNewDocument("Vantre1"));
    d.ApplyConditions();
    const std::string page = dir.File(kReportFileName);
    // Makes the scripted opening fail after the page is written. The file must stay on disk, and
    // the message must contain its path so that the user can find it.
    ui.openSucceeds = false;
    d.ShowReport(page);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find(page), std::string::npos);
    EXPECT_EQ(ReadAll(page), BuildReportHtml(casebridge::ReportLines(*d.Manager())));
}

TEST_F(DocTest, ReportThatCannotBeCreatedSaysSo)
{
    CVantrelDoc d;
    ASSERT_TRUE(d.OnNewDocument("Vantre1"));
    d.ApplyConditions();
    for (const std::string& where : {dir.File("no-folder/Vantrel_Report.html"), std::string()}) {
        ui.messages.clear();
        d.ShowReport(where);
        ASSERT_EQ(ui.messages.size(), 1u) << where;
        EXPECT_NE(ui.messages[0].find("演算結果ファイルを作成できません"), std::string::npos);
        // A page that could not be written must not be handed on for opening.
        EXPECT_TRUE(ui.opened.empty());
    }
}

} // namespace
