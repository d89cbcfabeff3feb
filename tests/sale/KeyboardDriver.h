#pragma once
// A cashier at the keyboard: key presses go to the window that has the keyboard focus, through
// the platform's own path (modal blocking, shortcut override, the focus widget), as the
// keyboard's do. Each step names the window it is typed into and waits until that window has
// the focus; keys of a step never land in a window that is not yet (or no longer) in front.
// Steps run from timers, so a step may be typed into a modal window opened by an earlier one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

class KeyboardDriver {
public:
    struct Stroke {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    // Keys for the window of class `windowClass`; digits typed on the numeric keypad when `keypad`.
    void type(const char* windowClass, const QString& text, bool keypad = false)
    {
        QList<Stroke> s;
        for (QChar c : text)
            s << Stroke{c == QLatin1Char('\r') ? Qt::Key_Return
                        : c.isDigit()          ? Qt::Key(Qt::Key_0 + c.digitValue())
                                               : Qt::Key(c.toUpper().unicode()),
                        keypad ? Qt::KeypadModifier : Qt::NoModifier};
        press(windowClass, s);
    }
    void press(const char* windowClass, const QList<Stroke>& strokes)
    {
        m_steps->append({QString::fromLatin1(windowClass), strokes});
    }
    // Runs the steps; true when all were typed within the time.
    bool run(int ms = 15000)
    {
        auto steps = m_steps;
        auto poll = std::make_shared<std::function<void()>>();
        auto steady = std::make_shared<int>(0);
        const QDeadlineTimer deadline(ms);
        *poll = [steps, steady, deadline, weak = std::weak_ptr<std::function<void()>>(poll)] {
            auto again = [weak] {
                if (auto p = weak.lock())
                    QTimer::singleShot(10, [p] { (*p)(); });
            };
            if (deadline.hasExpired()) {
                // No test hangs on a window nobody types into: each one left open is closed.
                if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    ADD_FAILURE() << "window left open: " << d->metaObject()->className();
                    d->done(0);
                    again();
                }
                return;
            }
            if (steps->isEmpty())
                return;
            QWidget* front = QApplication::activeModalWidget();
            if (!front)
                front = QApplication::activeWindow();
            QWindow* focus = QGuiApplication::focusWindow();
            const QString wanted = steps->first().window;
            if (!front && !QApplication::activeModalWidget()) {
                // No window in front after a dialog closed: the window system activates the
                // remaining top-level window of the station.
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && QString::fromLatin1(top->metaObject()->className()) == wanted)
                        top->activateWindow();
                again();
                return;
            }
            if (!front || !focus || front->windowHandle() != focus ||
                QString::fromLatin1(front->metaObject()->className()) != wanted) {
                *steady = 0;
                again();
                return;
            }
            // Typed once the window has stayed in front for two polls (its activation done).
            if (++*steady < 2) {
                again();
                return;
            }
            Step step = steps->takeFirst();
            again();  // first: a key of this step may open a modal window
            QPointer<QWindow> target(focus);
            while (!step.strokes.isEmpty()) {
                if (!target || QGuiApplication::focusWindow() != target) {
                    // Another window came in front: the rest waits until this one is back.
                    steps->prepend(step);
                    *steady = 0;
                    return;
                }
                const Stroke s = step.strokes.takeFirst();
                QTest::keyClick(target.data(), s.key, s.mods);
            }
            *steady = 0;
        };
        QTimer::singleShot(0, [poll] { (*poll)(); });
        while (!m_steps->isEmpty() && !deadline.hasExpired())
            QTest::qWait(10);
        poll.reset();
        const bool done = m_steps->isEmpty();
        EXPECT_TRUE(done) << "not typed: keys for " << qPrintable(m_steps->value(0).window);
        m_steps->clear();
        // Whatever the last keys started is finished.
        QTest::qWait(50);
        return done;
    }

private:
    struct Step {
        QString window;
        QList<Stroke> strokes;
    };
    std::shared_ptr<QList<Step>> m_steps = std::make_shared<QList<Step>>();
};
