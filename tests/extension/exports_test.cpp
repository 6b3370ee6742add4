// The real extension library through dlopen, as any host would use it: the
// four undecorated exports, its file choice, the remembered path and its
// About box, the dialogs driven from the event loop.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <vector>

#include "../app/qt_env.h"
#include "modal_driver.h"
#include "platform/files.h"

namespace {

using IntFn = int (*)();
using GetFn = char* (*)(char*);
using VoidFn = void (*)();

class Exports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Was the library still resident from an earlier test of this process?
        if (void* h = dlopen(TOLVIMEX_PATH, RTLD_NOW | RTLD_NOLOAD)) {
            resident = true;
            dlclose(h);
        }
        handle = dlopen(TOLVIMEX_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        make = reinterpret_cast<IntFn>(dlsym(handle, "MakeRealDXFFileName"));
        get = reinterpret_cast<GetFn>(dlsym(handle, "GetRealDXFFileName"));
        version = reinterpret_cast<IntFn>(dlsym(handle, "GetVersionOfThisDLL"));
        about = reinterpret_cast<VoidFn>(dlsym(handle, "ShowAboutDlgBox"));
        ASSERT_TRUE(make && get && version && about);
    }
    void TearDown() override
    {
        if (handle) dlclose(handle);
    }
    // Runs the library's file choice, the dialog answered with file (empty: cancelled).
    int Choose(const std::string& file)
    {
        WhenModal([this, file](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            if (!dlg) {
                w->close();
                return;
            }
            filters = dlg->nameFilters();
            if (file.empty()) dlg->reject();
            else {
                dlg->selectFile(QFile::decodeName(QByteArray::fromStdString(file)));
                static_cast<QDialog*>(dlg)->accept(); // QFileDialog::accept, which checks the name
            }
        });
        return make();
    }
    std::string MakeFile(const std::string& name)
    {
        const std::string p = dir.File(name);
        std::ofstream(p) << "0\nEOF\n";
        return p;
    }

    void* handle = nullptr;
    IntFn make = nullptr;
    GetFn get = nullptr;
    IntFn version = nullptr;
    VoidFn about = nullptr;
    platform::TempDir dir;
    QStringList filters;
    bool resident = false;
};

TEST_F(Exports, VersionIsOne)
{
    EXPECT_EQ(version(), 1);
    EXPECT_EQ(version(), 1);
}

TEST_F(Exports, PathOfNBytesArrivesAsNBytesAndAZeroLeavingTheRestAlone)
{
    // A Japanese name: the length counts bytes, not characters.
    const std::string path = MakeFile("車両外形データ.dxf");
    const int n = Choose(path);
    ASSERT_EQ(n, int(path.size()));
    EXPECT_EQ(filters, QStringList{QString::fromUtf8("dxfﾌｧｲﾙ (*.dxf)")});

    std::vector<char> buf(size_t(n) + 4, '#');
    EXPECT_EQ(get(buf.data()), buf.data());
    EXPECT_EQ(std::string(buf.data(), size_t(n)), path);
    EXPECT_EQ(buf[size_t(n)], '\0');
    EXPECT_EQ(std::string(buf.data() + n + 1, 3), "###"); // the last three bytes untouched

    // Fetched again, the same path.
    std::vector<char> again(size_t(n) + 4, '#');
    EXPECT_EQ(get(again.data()), again.data());
    EXPECT_STREQ(again.data(), path.c_str());
}

TEST_F(Exports, NoPathBeforeAnyChoice)
{
    if (resident) GTEST_SKIP() << "the library kept an earlier test's state";
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(get(buf), nullptr);
    for (char c : buf) EXPECT_EQ(c, '#');
}

TEST_F(Exports, NoPathAfterACancelledChoice)
{
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(Choose(MakeFile("a.dxf")), int(dir.File("a.dxf").size()));
    EXPECT_EQ(Choose(""), 0);
    EXPECT_EQ(get(buf), nullptr);
    for (char c : buf) EXPECT_EQ(c, '#');
}

TEST_F(Exports, AboutBoxShowsTheVersion)
{
    QString title, group, shown, label;
    WhenModal([&](QWidget* w) {
        title = w->windowTitle();
        if (auto* v = w->findChild<QLabel*>("static1001")) shown = v->text();
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->text() == "Version") label = l->text();
        if (auto* ok = w->findChild<QPushButton*>("ok1")) ok->click();
        else w->close();
    });
    about();
    EXPECT_EQ(title, QString::fromUtf8("拡張機能について"));
    EXPECT_EQ(label, "Version");
    EXPECT_EQ(shown, "1.00 ");
}

TEST(ExportsNames, OnlyTheFourUndecoratedNames)
{
    void* h = dlopen(TOLVIMEX_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr);
    for (const char* name : {"MakeRealDXFFileName", "GetRealDXFFileName", "GetVersionOfThisDLL", "ShowAboutDlgBox"})
        EXPECT_NE(dlsym(h, name), nullptr) << name;
    // The library's own helpers stay inside it.
    EXPECT_EQ(dlsym(h, "_ZN12CExtAboutDlgC1EP7QWidget"), nullptr);
    dlclose(h);
}

} // namespace
