// What the running program takes from a later start: whole absolute paths only.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <sys/stat.h>

#include "app/single_instance.h"
#include "platform/files.h"
#include "qt_env.h"

namespace {

TEST(ReviewHandOffPaths, RelativeEmptyAndCutNamesAreDropped)
{
    platform::TempDir dir;
    ::chmod(dir.Path().c_str(), 0700);
    const std::string path = dir.File("vantrel.sock");
    CSingleInstance first(path);
    ASSERT_TRUE(first.Listen());
    QStringList got{"unset"};
    bool seen = false;
    QObject::connect(&first, &CSingleInstance::FilesHandedOver, [&](const QStringList& f) {
        got = f;
        seen = true;
    });

    QLocalSocket s;
    s.connectToServer(QString::fromStdString(path));
    ASSERT_TRUE(s.waitForConnected(2000));
    // The explicit length 25 (13 characters, the NUL, 11 more) keeps the text behind the NUL,
    // where a plain literal would end. The receiver must drop that name whole, not shorten it to
    // /home/a/x.vtl.
    const std::string msg = handoff::Encode(
        {"/home/a/交差点.vtl", "relative.vtl", "", std::string("/home/a/x.vtl\0/etc/passwd", 25), "/tmp/b.vtl"});
    s.write(msg.data(), qint64(msg.size()));
    s.flush();
    // The receiving end lives in this same thread, so its signal arrives only while events are
    // processed here; the time limit turns a lost message into a failure instead of a hang.
    QElapsedTimer guard;
    guard.start();
    while (!seen && guard.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(seen);
    EXPECT_EQ(got, (QStringList{"/home/a/交差点.vtl", "/tmp/b.vtl"}));
    s.abort();
    first.Close();
}

} // namespace
