/*
 * Asks for an employee number and a password and closes as accepted once PasswordCheck approves
 * them. The number goes through lookUp, which shows the name in Edit2 and moves on to the
 * password; checkPassword then writes "OK" into the hidden OK_SW or moves the focus for another
 * try. Keyboard input arrives through previewKey and keypad clicks through keypad, and both lead
 * to those two steps. m_target and m_buffer carry the keypad's entry from click to click, and
 * enterField sets both when the code moves the focus.
 */
#include "core/ui/ChkPassBase.h"

#include "core/ui/GradBtn.h"
#include "platform/SilentRefusal.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TChkPassBase::TChkPassBase(bool supervisor, const QString& title, QWidget* parent)
    : TKeyPreviewDialog(parent), m_check(supervisor)
{
    setWindowTitle(QStringLiteral("資料輸入"));
    // The title bar carries no close box, so the window brings its own close controls.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(560, 280);
    styleStationWindow(this);
    const auto label = [this](const char* name, const QString& text, QRect g) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(g);
        return l;
    };
    const auto edit = [this](const char* name, QRect g) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(g);
        return e;
    };
    Lb_Tit = label("Lb_Tit", title, {12, 8, 320, 28});
    Label1 = label("Label1", QStringLiteral("請輸入代號:"), {12, 48, 100, 28});
    Edit1 = edit("Edit1", {112, 48, 120, 28});
    Edit1->setMaxLength(8);
    Edit2 = edit("Edit2", {236, 48, 100, 28});
    Edit2->setEnabled(false);
    Lb_Msg = label("Lb_Msg", QStringLiteral("密碼:"), {12, 88, 100, 28});
    EdKeyIn = edit("EdKeyIn", {112, 88, 120, 28});
    EdKeyIn->setMaxLength(8);
    maskEntry(EdKeyIn, true);
    OK_SW = edit("OK_SW", {0, 0, 10, 10});
    OK_SW->hide();
    GradBtn49 = new TGradBtn(QStringLiteral("關閉"), this);
    GradBtn49->setObjectName(QStringLiteral("GradBtn49"));
    GradBtn49->setGeometry(12, 220, 100, 44);
    LblOk = label("LblOk", QStringLiteral("MGR 關閉"), {124, 228, 100, 28});
    LblOk->installEventFilter(this);
    BtnExit = new TGradBtn(QString(), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setGeometry(236, 220, 44, 44);
    connect(GradBtn49, &QAbstractButton::clicked, this, &TChkPassBase::closeWithoutResult);
    connect(BtnExit, &QAbstractButton::clicked, this, &TChkPassBase::closeWithoutResult);

    auto* pad = new QWidget(this);
    pad->setGeometry(344, 8, 204, 264);
    auto* grid = new QGridLayout(pad);
    grid->setContentsMargins(0, 0, 0, 0);
    for (TGradBtn* b : makeKeypad(pad, grid)) {
        // The last two characters of a button's object name are its key code; keypad acts on that
        // code, not on the caption.
        const QString code = b->objectName().right(2);
        connect(b, &QAbstractButton::clicked, this, [this, code] { runEvent([&] { keypad(code); }); });
    }
    watchChildren();
    enterField(Edit1);
}

QString TChkPassBase::result() const { return OK_SW->text(); }

void TChkPassBase::closeWithoutResult()
{
    OK_SW->clear();
    reject();
}

void TChkPassBase::enterField(QLineEdit* field)
{
    field->setFocus();
    m_target = field;
    m_buffer = field->text();
}

QLineEdit* TChkPassBase::keypadTarget()
{
    // The keypad types into the entry that has the focus; moving to it loads its text.
    QWidget* f = focusWidget();
    // With the focus on neither entry, the one used last stays the target and keeps its buffer.
    QLineEdit* now = f == EdKeyIn ? EdKeyIn : f == Edit1 ? Edit1 : m_target;
    if (now != m_target) {
        m_target = now;
        m_buffer = now ? now->text() : QString();
    }
    return m_target;
}

void TChkPassBase::lookUp()
{
    QString name;
    if (m_check.lookUp(Edit1->text(), &name)) {
        Edit2->setText(name);
        enterField(EdKeyIn);
    } else {
        Edit2->clear();
        enterField(Edit1);
    }
}

void TChkPassBase::checkPassword()
{
    // Mismatch empties the password, while DataError leaves the typed text in place. OK_SW is
    // filled before accept, so the caller finds the result once the dialog has ended.
    switch (m_check.check(EdKeyIn->text())) {
    case PasswordCheck::Outcome::Accepted:
        OK_SW->setText(QStringLiteral("OK"));
        accept();
        break;
    case PasswordCheck::Outcome::DataError:
        enterField(EdKeyIn);
        break;
    case PasswordCheck::Outcome::Mismatch:
        EdKeyIn->clear();
        enterField(EdKeyIn);
        break;
    }
}

void TChkPassBase::keypad(const QString& code)
{
    QLineEdit* target = keypadTarget();
    if (!target)
        return;
    if (code == QLatin1String("13")) {
        m_buffer.clear();
        target->clear();
    } else if (code == QLatin1String("14")) {
        if (target == Edit1) {
            lookUp();
            enterField(EdKeyIn);
        } else {
            OK_SW->clear();
            checkPassword();
            // After a failure checkPassword has put the focus on EdKeyIn; from the keypad the
            // entry starts over at the number instead.
            if (result().isEmpty())
                enterField(Edit1);
        }
        // An empty buffer makes the next digit replace the text on show: with "12" in the field,
        // key 5 gives "5", not "125".
        m_buffer.clear();
    } else {
        // Just the last character of the code is typed: "07" adds "7".
        m_buffer += code.right(1);
        target->setText(m_buffer);
    }
}

bool TChkPassBase::previewKey(QKeyEvent* e, QObject* target)
{
    if (e->key() == Qt::Key_F6) {
        closeWithoutResult();
        return true;
    }
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (target == Edit1) {
        if (enter) {
            if (!Edit1->text().isEmpty())
                lookUp();
            return true;
        }
        return typeUpperCase(e, Edit1);
    }
    if (target == EdKeyIn) {
        // A key in the password field withdraws an earlier "OK", so the result comes from the
        // check that follows.
        OK_SW->clear();
        if (enter) {
            checkPassword();
            return true;
        }
        return typeUpperCase(e, EdKeyIn);
    }
    return false;
}

bool TChkPassBase::eventFilter(QObject* o, QEvent* e)
{
    // A label has no clicked signal, so presses are caught here. The second press of a quick pair
    // arrives as a double click, hence both types.
    if (o == LblOk && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        closeWithoutResult();
        return true;
    }
    return TKeyPreviewDialog::eventFilter(o, e);
}
