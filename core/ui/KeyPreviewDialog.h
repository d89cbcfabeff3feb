#pragma once
#include <QDialog>
#include <QLineEdit>
#include <QList>

class QGridLayout;
class QKeyEvent;
class TGradBtn;

// A modal window that sees every key before the control with the focus does, as the
// station's windows do: previewKey gets each key press of the window and its controls and
// returns true to consume it; previewKeyRelease sees each key release.
class TKeyPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit TKeyPreviewDialog(QWidget* parent = nullptr);

protected:
    virtual bool previewKey(QKeyEvent* e, QObject* target) = 0;
    virtual void previewKeyRelease(QKeyEvent*, QObject*) {}
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Watches the keys of the window's controls; call after creating them.
    void watchChildren();
};

// The look of the station's small windows: dark background, yellow text.
void styleStationWindow(QWidget* w);
// Stored texts break lines with carriage returns.
QString shownText(QString t);
// The keypad 7 8 9 / 4 5 6 / 1 2 3 / 0 清除 確定: buttons sPubNum_00..09, 13 and 14, which
// never take the focus, so the entry keeps it.
QList<TGradBtn*> makeKeypad(QWidget* parent, QGridLayout* grid);
// Letters typed into the entry arrive in upper case; true when the key was handled.
bool typeUpperCase(QKeyEvent* e, QLineEdit* entry);
// Shows every character of the entry as "*".
void maskEntry(QLineEdit* entry, bool masked);

// An entry that keeps its text unselected when it gets the focus, so typing appends to a preset.
class TEntryEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* e) override;
};
