// The program's bridge to the extension library: loading by absolute path
// only, the interface version, and the file choice's answer checked against
// the buffer the program owns; with the real library and a scripted stand-in.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <climits>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>

#include "../app/qt_env.h"
#include "../app/test_label.h"
#include "app/extension_bridge.h"
#include "app/vantrel_app.h"
#include "model/app_context.h"
#include "modal_driver.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// The stand-in library, opened by the test itself to script it.
class Fake {
public:
    // Opening a library path that is already loaded yields the same instance, so what is scripted
    // here is what the bridge meets when it loads TOLVIMEX_FAKE_PATH. The script lives in the
    // library's globals.
    Fake()
    {
        handle_ = dlopen(TOLVIMEX_FAKE_PATH, RTLD_NOW | RTLD_LOCAL);
        script_ = reinterpret_cast<ScriptFn>(dlsym(handle_, "FakeTolvimexScript"));
        calls_ = reinterpret_cast<CallsFn>(dlsym(handle_, "FakeTolvimexCalls"));
    }
    ~Fake() { dlclose(handle_); }
    // Checked before Script or the counters are used, since those call straight through the
    // looked-up pointers.
    bool Ok() const { return script_ && calls_; }
    // The length is reported as given and is not compared with the path, which lets a test make
    // the two disagree. Each call also sets the counters back to zero.
    void Script(int version, int length, const std::string& path, int copy = 0)
    {
        script_(version, length, path.c_str(), copy);
    }
    // The argument picks the counter: 0 is the file choice and 2 the About box.
    int MakeCalls() const { return calls_(0); }
    int AboutCalls() const { return calls_(2); }

private:
    using ScriptFn = void (*)(int, int, const char*, int);
    using CallsFn = int (*)(int);
    void* handle_ = nullptr;
    ScriptFn script_ = nullptr;
    CallsFn calls_ = nullptr;
};

TEST(Bridge, NoLibraryMeansNoFileAndNoAbout)
{
    platform::TempDir dir;
    ExtensionBridge b;
    EXPECT_FALSE(b.Load(dir.File("libTolvimex.so")));
    EXPECT_FALSE(b.IsLoaded());
    EXPECT_FALSE(b.IsUsable());
    // A non-empty start value shows that a refused choice leaves the caller's string alone.
    std::string path = "kept";
    EXPECT_FALSE(b.GetExtensionDxfFileName(path));
    EXPECT_EQ(path, "kept");
    EXPECT_EQ(b.GetVehicleDxfFileName(), "");
    b.ShowAbout(); // nothing, no crash
}

TEST(Bridge, ABareOrRelativeNameIsNeverSearched)
{
    // A library in the current folder under the bare name is not taken.
    platform::TempDir dir;
    // The copy is a loadable library, so the two refusals below come from how the path is spelled,
    // not from a missing file.
    fs::copy_file(TOLVIMEX_PATH, dir.File("libTolvimex.so"));
    const fs::path was = fs::current_path();
    fs::current_path(dir.Path());
    ExtensionBridge b;
    EXPECT_FALSE(b.Load("libTolvimex.so"));
    EXPECT_FALSE(b.Load("./libTolvimex.so"));
    // The current folder belongs to the whole process. The checks above are EXPECT, which carry on
    // after a failure, so it is put back either way.
    fs::current_path(was);
    EXPECT_TRUE(b.Load(dir.File("libTolvimex.so")));
    EXPECT_TRUE(b.IsUsable());
}

TEST(Bridge, DefaultPathIsBesideTheProgram)
{
    EXPECT_EQ(ExtensionBridge::DefaultPath(), platform::ProgramDir() + "/libTolvimex.so");
}

struct VersionCase { int version; bool usable; };
void PrintTo(const VersionCase& c, std::ostream* os) { *os << "version" << c.version; }
class BridgeVersion : public ::testing::TestWithParam<VersionCase> {};
TEST_P(BridgeVersion, OnlyInterfaceOneIsUsed)
{
    Fake fake;
    ASSERT_TRUE(fake.Ok());
    // "/a/b.dx" is 7 bytes, so the answer itself is valid and only the version decides the
    // outcome.
    fake.Script(GetParam().version, 7, "/a/b.dx");
    ExtensionBridge b;
    // Loading succeeds for each version in the list; a wrong one shows up in IsUsable, not in
    // Load.
    ASSERT_TRUE(b.Load(TOLVIMEX_FAKE_PATH));
    EXPECT_EQ(b.Version(), GetParam().version);
    EXPECT_EQ(b.IsUsable(), GetParam().usable);
    std::string path;
    EXPECT_EQ(b.GetExtensionDxfFileName(path), GetParam().usable);
    EXPECT_EQ(path, GetParam().usable ? "/a/b.dx" : "");
    // Another interface's file choice is not even asked for.
    EXPECT_EQ(fake.MakeCalls(), GetParam().usable ? 1 : 0);
    b.ShowAbout();
    EXPECT_EQ(fake.AboutCalls(), GetParam().usable ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(Versions, BridgeVersion,
                         ::testing::Values(VersionCase{1, true}, VersionCase{2, false}, VersionCase{0, false},
                                           VersionCase{-1, false}));

// What the library answers, and whether the program takes it as a file choice.
struct AnswerCase {
    const char* name;
    // What the library reports as the path's length in bytes, whatever the path below really
    // measures.
    int length;
    const char* path;
    int copy; // 0 path and zero, 1 null, 2 another pointer, 3 path without zero
    bool taken;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
class BridgeAnswer : public ::testing::TestWithParam<AnswerCase> {};
TEST_P(BridgeAnswer, TakenOnlyWhenItFitsWhatWasPromised)
{
    const AnswerCase& c = GetParam();
    Fake fake;
    ASSERT_TRUE(fake.Ok());
    fake.Script(1, c.length, c.path, c.copy);
    ExtensionBridge b;
    ASSERT_TRUE(b.Load(TOLVIMEX_FAKE_PATH));
    std::string path = "kept";
    EXPECT_EQ(b.GetExtensionDxfFileName(path), c.taken);
    EXPECT_EQ(path, c.taken ? std::string(c.path) : std::string("kept"));
    // A refused answer leaves "kept", hence 4.
    EXPECT_EQ(path.size(), c.taken ? size_t(c.length) : 4u);
}
// "/d/truck.dxf" is 12 bytes, so "exact" matches. With 20 promised, the copied zero lands at index
// 12, inside the promised length, and the answer is refused. "no_zero_written" is taken with its 6
// bytes although the library ends them with no zero. PATH_MAX counts the closing zero, so a path
// of that many bytes is already too long.
INSTANTIATE_TEST_SUITE_P(
    Answers, BridgeAnswer,
    ::testing::Values(AnswerCase{"exact", 12, "/d/truck.dxf", 0, true},
                      AnswerCase{"one_byte", 1, "x", 0, true},
                      AnswerCase{"no_zero_written", 6, "/t.dxf", 3, true},
                      AnswerCase{"cancelled", 0, "", 0, false},
                      AnswerCase{"negative", -5, "/d/truck.dxf", 0, false},
                      AnswerCase{"int_max", INT_MAX, "/d/truck.dxf", 0, false},
                      AnswerCase{"beyond_path_max", PATH_MAX, "/d/truck.dxf", 0, false},
                      AnswerCase{"length_longer_than_copy", 20, "/d/truck.dxf", 0, false},
                      AnswerCase{"copy_failed", 12, "/d/truck.dxf", 1, false},
                      AnswerCase{"copy_elsewhere", 12, "/d/truck.dxf", 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bridge, MissingExportsMeanNoFileAndNoAbout)
{
    void* h = dlopen(TOLVIMEX_PARTIAL_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr);
    auto script = reinterpret_cast<void (*)(int, int, const char*, int)>(dlsym(h, "FakeTolvimexScript"));
    ASSERT_NE(script, nullptr);
    // Version and length are both valid here, so the refusal below is due to the missing copy
    // export alone.
    script(1, 7, "/a/b.dx", 0);
    ExtensionBridge b;
    ASSERT_TRUE(b.Load(TOLVIMEX_PARTIAL_PATH));
    // Usable depends on the version even when exports are missing; each call has to cope with its
    // own absent function.
    EXPECT_TRUE(b.IsUsable());
    std::string path = "kept";
    EXPECT_FALSE(b.GetExtensionDxfFileName(path));
    EXPECT_EQ(path, "kept");
    b.ShowAbout(); // nothing to call: nothing happens
    b.Unload();
    dlclose(h);
}

// The real library behind the bridge, its dialogs answered from the event loop.
class RealLibrary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(b.Load(TOLVIMEX_PATH)); }
    // Call this before the bridge call, which blocks while its dialog is open. It answers one
    // dialog only, so each further dialog needs another Answer.
    void Answer(const std::string& file)
    {
        WhenModal([file](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            // Some other modal window is closed so the blocked call can return. The void() drops
            // the bool from close, keeping the lambda's return type void throughout.
            if (!dlg) return w->close(), void();
            if (file.empty()) return dlg->reject();
            dlg->selectFile(QFile::decodeName(QByteArray::fromStdString(file)));
            // accept is protected in QFileDialog but public in QDialog; being virtual, it still
            // runs the QFileDialog version.
            static_cast<QDialog*>(dlg)->accept(); // QFileDialog::accept, which checks the name
        });
    }
    ExtensionBridge b;
    platform::TempDir dir;
};

TEST_F(RealLibrary, ChosenPathArrivesWithItsExactLength)
{
    ASSERT_TRUE(b.IsUsable());
    // The Japanese letters take several bytes each in UTF-8, so a length counted in characters
    // would come out too short.
    const std::string file = dir.File("セミトレーラ 外形.dxf");
    std::ofstream(file) << "0\nEOF\n";
    Answer(file);
    std::string path;
    ASSERT_TRUE(b.GetExtensionDxfFileName(path));
    EXPECT_EQ(path, file);
    EXPECT_EQ(path.size(), file.size());
    EXPECT_EQ(path.find('\0'), std::string::npos);
}

TEST_F(RealLibrary, CancelledChoiceIsNoFile)
{
    Answer("");
    std::string path = "kept";
    EXPECT_FALSE(b.GetExtensionDxfFileName(path));
    EXPECT_EQ(path, "kept");
    Answer("");
    EXPECT_EQ(b.GetVehicleDxfFileName(), "");
}

TEST_F(RealLibrary, AboutBoxRunsThroughTheBridge)
{
    QString title, version;
    // The texts are copied out while the box is still open; the checks run after ShowAbout has
    // returned.
    WhenModal([&](QWidget* w) {
        title = w->windowTitle();
        if (auto* v = w->findChild<QLabel*>("static1001")) version = v->text();
        w->close();
    });
    b.ShowAbout();
    EXPECT_EQ(title, QString::fromUtf8("拡張機能について"));
    EXPECT_EQ(version, "1.00 ");
}

// The application object: command 32802 and the model's hook follow the library.
class AppExtension : public ::testing::Test {
protected:
    // The application object is shared by these tests, so a library left loaded would carry over
    // into the next one.
    void TearDown() override { TheApp().UnloadExtension(); }
    static bool AboutEnabled()
    {
        CmdUI ui;
        TheApp().OnUpdateCommand(ID_EXTENSION_ABOUT, ui);
        // Both flags are needed: a command that nobody handled does not count as enabled.
        return ui.handled && ui.enabled;
    }
};

TEST_F(AppExtension, WithoutTheLibraryTheCommandIsDisabled)
{
    platform::TempDir dir;
    EXPECT_FALSE(TheApp().LoadExtension(dir.File("libTolvimex.so")));
    EXPECT_EQ(TheApp().m_hExtension, nullptr);
    EXPECT_EQ(TheApp().m_bExtensionUsable, 0);
    EXPECT_FALSE(AboutEnabled());
    EXPECT_EQ(App().m_pExtension, nullptr);
    std::string path;
    EXPECT_FALSE(TheApp().GetExtensionDxfFileName(path));
    EXPECT_TRUE(TheApp().OnCommand(ID_EXTENSION_ABOUT)); // handled, does nothing
}

TEST_F(AppExtension, VersionTwoStaysLoadedButDisabled)
{
    Fake fake;
    // "/x.dx" is 5 bytes, a valid answer, which leaves version 2 as the only ground for refusal.
    fake.Script(2, 5, "/x.dx");
    ASSERT_TRUE(TheApp().LoadExtension(TOLVIMEX_FAKE_PATH));
    EXPECT_NE(TheApp().m_hExtension, nullptr);
    EXPECT_EQ(TheApp().m_bExtensionUsable, 0);
    EXPECT_FALSE(AboutEnabled());
    // The model's hook is set whenever a library is loaded, usable or not; an unusable one answers
    // with an empty name.
    ASSERT_NE(App().m_pExtension, nullptr);
    EXPECT_EQ(App().m_pExtension->GetVehicleDxfFileName(), "");
    // The command is sent directly, past its disabled state, to show that the library's About box
    // still stays uncalled.
    TheApp().OnCommand(ID_EXTENSION_ABOUT);
    EXPECT_EQ(fake.AboutCalls(), 0);
}

TEST_F(AppExtension, VersionOneEnablesTheCommandAndGivesTheModelItsFile)
{
    Fake fake;
    fake.Script(1, 5, "/x.dx");
    ASSERT_TRUE(TheApp().LoadExtension(TOLVIMEX_FAKE_PATH));
    EXPECT_EQ(TheApp().m_bExtensionUsable, 1);
    EXPECT_TRUE(AboutEnabled());
    ASSERT_NE(App().m_pExtension, nullptr);
    EXPECT_EQ(App().m_pExtension->GetVehicleDxfFileName(), "/x.dx");
    TheApp().OnCommand(ID_EXTENSION_ABOUT);
    EXPECT_EQ(fake.AboutCalls(), 1);
    // TearDown unloads once more after this, so unloading twice has to be harmless.
    TheApp().UnloadExtension();
    EXPECT_EQ(App().m_pExtension, nullptr);
    EXPECT_FALSE(AboutEnabled());
}

} // namespace
