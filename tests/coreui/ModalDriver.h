#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

// Runs `action` on the modal window that the code under test is about to show: polls every
// 10 ms, at most 200 times. A window still open 3 s after the action is closed by force and
// the test fails, so no test can hang on a dialog.
inline void whenModal(std::function<void(QWidget*)> action)
{
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [tries, action, weak = std::weak_ptr<std::function<void()>>(poll)] {
        QWidget* w = QApplication::activeModalWidget();
        if (w) {
            QPointer<QWidget> guard(w);
            action(w);
            QTimer::singleShot(3000, w, [guard] {
                if (guard && guard->isVisible()) {
                    ADD_FAILURE() << "modal window left open";
                    static_cast<QDialog*>(guard.data())->done(0);
                }
            });
            return;
        }
        if (++*tries < 200)
            if (auto p = weak.lock())
                QTimer::singleShot(10, [p] { (*p)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

template <class T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}
