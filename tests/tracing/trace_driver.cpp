// Runs the program's application object under a real X server and takes
// commands from stdin, one a line, answering on stdout:
//   own | reverse | preview N | animate | state | quit
// Every answer is one line "state ..." (or "dialog X Y W H" when the pick
// dialog is up). Messages go to the scripted services and are reported.
#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

#include "app/main_frame.h"
#include "app/rect_animator.h"
#include "app/tracing_x11.h"
#include "app/vantrel_app.h"
#include "platform/user_services.h"

namespace {

platform::ScriptedServices* g_services = nullptr;

void PrintState()
{
    CVantrelApp& app = TheApp();
    const QWidget* modal = QApplication::activeModalWidget();
    std::printf("state own=%d reverse=%d target=0x%x main=0x%llx comp=%d modal=%d windows=%d messages=%zu last=%s\n",
                int(app.m_bTraceMode), int(app.m_bReverseTraceMode), unsigned(app.m_hTraceTarget),
                static_cast<unsigned long long>(app.MainFrame() ? app.MainFrame()->winId() : 0),
                int(tracing::CompositingAvailable()), modal ? 1 : 0, int(QGuiApplication::allWindows().size()), g_services->messages.size(),
                g_services->messages.empty() ? "-" : g_services->messages.back().c_str());
    std::fflush(stdout);
}

// Says where the pick dialog is once it is on the screen.
void ReportDialogWhenShown()
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->windowHandle() || !w->windowHandle()->isExposed()) return;
        const QRect g = w->frameGeometry();
        std::printf("dialog %d %d %d %d\n", g.x(), g.y(), g.width(), g.height());
        std::fflush(stdout);
        timer->deleteLater();
    });
    timer->start(20);
}

void Command(const std::string& line)
{
    CVantrelApp& app = TheApp();
    if (line == "own") {
        app.OnCommand(ID_TRACE_MODE);
    } else if (line == "reverse") {
        if (!app.m_bReverseTraceMode) ReportDialogWhenShown();
        app.OnCommand(ID_REVERSE_TRACE_MODE);
    } else if (line.rfind("preview ", 0) == 0) {
        app.PreviewTraceAlpha(std::stoi(line.substr(8)));
    } else if (line == "animate") {
        // Towards the main window and away from it again, as the About box does.
        const QRect r = app.MainFrame()->frameGeometry();
        QElapsedTimer t;
        t.start();
        CRectAnimator{}.AnimateOpen(r);
        CRectAnimator{}.AnimateClose(r);
        // Each run waits 56 steps when its overlay is up, none otherwise.
        std::printf("animated ms=%lld\n", static_cast<long long>(t.elapsed()));
    } else if (line == "quit") {
        qApp->quit();
        return;
    }
    QApplication::processEvents();
    tracing::FlushX11();
    PrintState();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    platform::ScopedScriptedServices services;
    g_services = &services;
    CVantrelApp& app = TheApp();
    app.m_bUseQtServices = false;
    if (!app.InitInstance({})) return 1;
    // Out of the way of the other windows the test puts up.
    app.MainFrame()->setGeometry(20, 20, 560, 380);
    app.MainFrame()->show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[256];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input.setEnabled(false);
            qApp->quit();
            return;
        }
        pending.append(buf, size_t(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            Command(line);
        }
    });
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        PrintState();
    });
    const int rc = qapp.exec();
    app.ExitInstance();
    tracing::FlushX11();
    std::printf("exited\n");
    std::fflush(stdout);
    return rc;
}
