#include "core/ui/KeyPreviewDialog.h"

#include "core/ui/GradBtn.h"
#include "platform/SilentRefusal.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

TKeyPreviewDialog::TKeyPreviewDialog(QWidget* parent) : QDialog(parent) {}

void TKeyPreviewDialog::watchChildren()
{
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool TKeyPreviewDialog::eventFilter(QObject* o, QEvent* e)
{
    // A key that ends in an error is consumed: the error box has told the operator.
    if (e->type() == QEvent::KeyPress) {
        bool handled = true;
        runEvent([&] { handled = previewKey(static_cast<QKeyEvent*>(e), o); });
        return handled;
    }
    if (e->type() == QEvent::KeyRelease)
        runEvent([&] { previewKeyRelease(static_cast<QKeyEvent*>(e), o); });
    return QDialog::eventFilter(o, e);
}

void TKeyPreviewDialog::keyPressEvent(QKeyEvent* e)
{
    bool handled = true;
    runEvent([&] { handled = previewKey(e, this); });
    if (!handled)
        QDialog::keyPressEvent(e);
}

void TKeyPreviewDialog::showEvent(QShowEvent* e)
{
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

void styleStationWindow(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(0x10, 0x20, 0x50));
    p.setColor(QPalette::WindowText, Qt::yellow);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QString shownText(QString t)
{
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QList<TGradBtn*> makeKeypad(QWidget* parent, QGridLayout* grid)
{
    struct Key {
        const char* code;
        const char* caption;
        int row, col;
    };
    static const Key keys[] = {{"07", "7", 0, 0}, {"08", "8", 0, 1}, {"09", "9", 0, 2}, {"04", "4", 1, 0},
                               {"05", "5", 1, 1}, {"06", "6", 1, 2}, {"01", "1", 2, 0}, {"02", "2", 2, 1},
                               {"03", "3", 2, 2}, {"00", "0", 3, 0}, {"13", "清除", 3, 1}, {"14", "確定", 3, 2}};
    QList<TGradBtn*> out;
    for (const Key& k : keys) {
        auto* b = new TGradBtn(QString::fromUtf8(k.caption), parent);
        b->setObjectName(QStringLiteral("sPubNum_") + QLatin1String(k.code));
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(56, 40);
        grid->addWidget(b, k.row, k.col);
        out << b;
    }
    return out;
}

bool typeUpperCase(QKeyEvent* e, QLineEdit* entry)
{
    const QString t = e->text();
    if (t.size() != 1 || !t[0].isLower() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    entry->insert(t.toUpper());
    return true;
}

void maskEntry(QLineEdit* entry, bool masked)
{
    entry->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    entry->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

void TEntryEdit::focusInEvent(QFocusEvent* e)
{
    QFocusEvent plain(e->type(), Qt::OtherFocusReason);
    QLineEdit::focusInEvent(&plain);
}
