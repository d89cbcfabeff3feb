#pragma once
// A cashier at the keyboard. Each key goes to the control the keyboard would reach: the focus
// control of the modal window in front when one is up, else the focus control of the named
// window (a window keeps its focus control while it is not the active one). The press is
// delivered as the window system delivers it (shortcut override first, then the press, which
// propagates to the parents no control accepted), so the windows' own key handling runs. Nothing
// waits for the window system to activate a window: a step names the window it is typed into
// and its keys wait until that window is in front. Steps run from timers, so a step may be typed
// into a modal window opened by an earlier one. A window still open when the time is up is
// closed, and the test fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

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
        if (!strokes.isEmpty())
            m_state->steps.append({QString::fromLatin1(windowClass), strokes});
    }
    // Runs the steps; true when every key was typed. Each key waits at most `ms` for its window.
    bool run(int ms = 10000)
    {
        const auto state = m_state;
        state->wait = ms;
        state->deadline = QDeadlineTimer(ms);
        state->failed = false;
        state->running = true;
        const int round = ++state->round;
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [state, round, weak = std::weak_ptr<std::function<void()>>(poll)] {
            // Each call schedules at most one next call, so one chain of polls runs, also
            // through the nested event loops of the modal windows the keys open.
            auto again = [weak] {
                if (auto p = weak.lock())
                    QTimer::singleShot(10, [p] { (*p)(); });
            };
            if (!state->running || state->round != round)
                return;
            if (state->failed || state->deadline.hasExpired()) {
                state->failed = true;
                if (closeFrontWindow(state->steps))
                    again();
                return;
            }
            if (state->steps.isEmpty()) {
                // All typed, but a modal window the keys opened may still wait for more; the
                // polls go on until it closes or the time is up.
                again();
                return;
            }
            QWidget* to = receiver(state->steps.first().window, &state->why);
            // Typed once the same control has been the receiver for two polls in a row.
            if (!to || to != state->last) {
                state->last = to;
                state->steady = 0;
                again();
                return;
            }
            if (++state->steady < 2) {
                again();
                return;
            }
            Step& step = state->steps.first();
            const Stroke s = step.strokes.takeFirst();
            if (step.strokes.isEmpty())
                state->steps.removeFirst();
            state->steady = 1;
            state->deadline = QDeadlineTimer(state->wait);
            again();  // first: this key may open a modal window that later keys are typed into
            const char ascii = QTest::keyToAscii(s.key);
            const QString text = ascii ? QString(QLatin1Char(ascii)) : QString();
            QPointer<QWidget> target(to);
            QTest::sendKeyEvent(QTest::Press, to, s.key, text, s.mods);
            // The release goes where the press went while that control can still get keys;
            // a window blocked by a modal one, or closed, gets none.
            if (target && target->isVisible() &&
                (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == target->window()))
                QTest::sendKeyEvent(QTest::Release, target, s.key, text, s.mods);
        };
        QTimer::singleShot(0, [poll] { (*poll)(); });
        // Left only at this level, once the modal windows the keys opened are closed again.
        while (!state->steps.isEmpty() && !state->failed)
            QTest::qWait(10);
        state->running = false;
        const bool done = state->steps.isEmpty() && !state->failed;
        if (!state->steps.isEmpty())
            ADD_FAILURE() << "not typed: keys for " << qPrintable(state->steps.first().window) << " within " << ms
                          << " ms: " << qPrintable(state->why);
        // A window the keys left open and not waited for (shown without blocking) is closed too.
        for (int i = 0; i < 20 && closeFrontWindow(state->steps); ++i)
            QTest::qWait(10);
        poll.reset();
        state->steps.clear();
        state->why.clear();
        state->last = nullptr;
        state->steady = 0;
        QCoreApplication::processEvents();
        return done;
    }

private:
    struct Step {
        QString window;
        QList<Stroke> strokes;
    };
    struct State {
        QList<Step> steps;
        int wait = 0;
        QDeadlineTimer deadline;  // for the next key
        bool failed = false;
        bool running = false;  // the polls stop once run() is back at its own level
        int round = 0;         // a poll of an earlier run() that fires late does nothing
        QPointer<QWidget> last;
        int steady = 0;
        QString why;  // what the keys last waited for
    };

    static QString className(const QWidget* w) { return QString::fromLatin1(w->metaObject()->className()); }
    // The control a key for `window` reaches now: none while another window is modal in front,
    // or while the window has no visible, enabled focus control (*why says which).
    static QWidget* receiver(const QString& window, QString* why)
    {
        QWidget* front = QApplication::activeModalWidget();
        if (front && className(front) != window) {
            *why = className(front) + QStringLiteral(" in front");
            return nullptr;
        }
        if (!front) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && className(top) == window) {
                    front = top;
                    break;
                }
        }
        if (!front || !front->isVisible()) {
            *why = window + QStringLiteral(" not shown");
            return nullptr;
        }
        QWidget* f = front->focusWidget();
        if (!f || !f->isVisible() || !f->isEnabled()) {
            *why = window + QStringLiteral(" has no focus control");
            return nullptr;
        }
        return f;
    }
    // Closes the modal window in front, failing the test with its texts; false when none is up.
    static bool closeFrontWindow(const QList<Step>& steps)
    {
        QWidget* m = QApplication::activeModalWidget();
        if (!m)
            return false;
        QStringList texts;
        for (const QLabel* l : m->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                texts << l->text();
        ADD_FAILURE() << "window left open: " << qPrintable(className(m)) << " \"" << qPrintable(texts.join('|'))
                      << "\"; keys waiting for: "
                      << qPrintable(steps.isEmpty() ? QStringLiteral("none (all typed)") : steps.first().window);
        if (auto* d = qobject_cast<QDialog*>(m))
            d->done(0);
        else
            m->hide();
        return true;
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};
