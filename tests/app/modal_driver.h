#pragma once
// Driving a modal window from inside its event loop: fn runs on the first
// shown top-level window of type W once that loop turns. Whatever fn leaves
// open is closed again (and counted as a failure), so a test never hangs on
// a dialog it did not finish.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

template <class W>
void WhenShown(std::function<void(W&)> fn, int turns = 500)
{
    QTimer::singleShot(0, [fn, turns] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            W* w = qobject_cast<W*>(top);
            if (!w || !w->isVisible()) continue;
            QPointer<QDialog> guard(w);
            fn(*w);
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "the window was left open";
                guard->reject();
            }
            return;
        }
        if (turns > 0) return WhenShown<W>(fn, turns - 1);
        ADD_FAILURE() << "the window never showed";
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
}
