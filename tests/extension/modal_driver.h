#pragma once
// Drives a modal dialog that code under test runs with exec(): once it is
// up, act on it (select, accept, reject). Waits on the event loop, not on time.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

inline void WhenModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}
