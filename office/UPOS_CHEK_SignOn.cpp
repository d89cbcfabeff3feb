// The start screen's creation, lookups, keypad, keys and the confirm of a sign-on.
#include "office/UPOS_CHEK.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/StationParams.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "office/SignOnLogic.h"
#include "output/U2Screen.h"
#include "platform/ProgramFolder.h"
#include "platform/SilentRefusal.h"
#include "sale/PosAudit.h"
#include "sale/UPos_Shet.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTimer>

// Brings the new screen to its starting state. The fields are emptied first and the shift presets
// follow, since the clearing would otherwise wipe them out.
void TFPos_Check::FormCreate()
{
    QDir().mkpath(ProgramFolder::home());
    // mkpath also succeeds when the folder is already there, so this can run at every sign-on.
    QDir(ProgramFolder::home()).mkpath("TMP");
    // The customer second screen is brought up once and then stays, on a monitor of its own.
    if (Scr2_Shown == "N" && Scr2_On == "Y" && F2Screen && !F2Screen->isVisible())
        F2Screen->Show_On_Second_Monitor();

    EDIT1->setText(SignOn::todayRoc());
    for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5, Edit7, Edit9, Edit10})
        e->clear();
    Edit8->setText(QStringLiteral("晴天"));

    // Evening-shift preset: the first shift of this register was closed today.
    if (FPos_Shet && FPos_Shet->Edit1 && FPos_Shet->Edit6 &&
        SignOn::shiftClosedToday(FPos_Shet->Edit1->text(), FPos_Shet->Edit6->text())) {
        Edit2->setText("2");
        get_Class();  // a missing shift "2" is told; the screen still opens
    }
    // This preset sets code and name without a lookup, so it also fills the fields again when the
    // lookup above has just emptied them.
    if (Shift_Handed == 1) {
        Edit2->setText("2");
        Edit4->setText(QStringLiteral("晚班"));
    }
    // The mark counts for one sign-on only; left at 1 it would preset the evening shift again next
    // time.
    Shift_Handed = 0;
    m_buffer.clear();

    Edit6->setText(SignOn::readMchNo());

    // Every sign-on starts in sale mode.
    Label1->hide();
    // The caption and the two Sign_Tab values are reset together, so a mode chosen during an
    // earlier sign-on does not carry over.
    Label1->setText(QStringLiteral("銷售作業"));
    const SignOn::SaleMode sale = SignOn::saleModeFor("1");
    Sign_Tab_Main = sale.tabMain;
    Sign_Tab_Mast = sale.tabMast;
    // The voucher mode ends with the pair and its items on the touch panel: a voucher keyed
    // before the sign-off makes none of the new shift's sales or presses vouchers.
    TFPos_Shet::End_Voucher_Mode();
    if (FPos_Shet && FPos_Shet->fcImageBtn29)
        FPos_Shet->fcImageBtn29->hide();
    // A successful get_Class above has moved the keypad to the employee field; entry starts at the
    // shift again.
    m_target = 1;
}

void TFPos_Check::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    runEvent([this] {
        Label4->setText(' ' + Store_Name + ' ');
        Fill_Update_Caption();
        Fill_Missing_Files();
        // This also loads the text of Edit2, perhaps a preset "2", into the keypad buffer.
        focusField(Edit2);
    });
}

void TFPos_Check::reject()
{
    // Esc arrives here. Only endProgram and a confirmed sign-on set m_leaving, so before that the
    // key has no effect.
    if (m_leaving)
        QDialog::reject();
}

void TFPos_Check::closeEvent(QCloseEvent* event)
{
    if (m_leaving)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TFPos_Check::endProgram()
{
    // Raised before done, so that a close request arriving from here on is let through.
    m_leaving = true;
    done(QDialog::Rejected);
    // With a replacement set, the application loop is not ended here; that is then up to the
    // replacement.
    if (End_Program)
        End_Program();
    else
        QCoreApplication::exit(0);
}

void TFPos_Check::runModal(QDialog* d)
{
    if (Exec_Modal)
        Exec_Modal(d);
    else
        d->exec();
}

// Sets target and buffer itself, because setFocus sends no FocusIn when the field already has the
// focus or the window is not active.
void TFPos_Check::focusField(QLineEdit* field)
{
    field->setFocus();
    if (field == Edit2)
        m_target = 1;
    else if (field == Edit3)
        m_target = 2;
    else if (field == Edit7)
        m_target = 3;
    else
        return;
    // Keypad digits add to what the field shows: with "2" in Edit2, key 1 gives "21". Other fields
    // return above and leave target and buffer alone.
    m_buffer = field->text();
}

bool TFPos_Check::get_Class()
{
    const QString code = Edit2->text();
    const std::optional<QString> name = SignOn::shiftName(code);
    // An unknown code empties code and name together, so a name never stays beside a code it does
    // not belong to.
    if (!name) {
        Msg_Box(SignOn::msgNoShift(code));
        Edit2->clear();
        Edit4->clear();
        focusField(Edit2);
        return false;
    }
    Edit4->setText(*name);
    // Moves the keypad on as well, so that 確定 next looks up the employee.
    focusField(Edit3);
    return true;
}

bool TFPos_Check::get_Man()
{
    const QString code = Edit3->text();
    const std::optional<SignOn::Employee> man = SignOn::employee(code);
    if (!man) {
        Msg_Box(SignOn::msgNoEmployee(code));
        Edit3->clear();
        Edit5->clear();
        focusField(Edit3);
        return false;
    }
    focusField(Edit7);
    Edit5->setText(man->name);
    // Kept for the comparison in OKClick. A failed lookup leaves the old value, but OKClick stops
    // there before it compares.
    m_keptPass = man->passw;
    return true;
}

void TFPos_Check::keypadClick(int number)
{
    QLineEdit* target = m_target == 1 ? Edit2 : m_target == 2 ? Edit3 : Edit7;
    if (number >= 0 && number <= 9) {
        // The buffer grows by one digit for each press and replaces the whole text: 1 then 2 shows
        // "1", then "12".
        m_buffer += QString::number(number);
        target->setText(m_buffer);
        return;
    }
    if (number == 13) {
        m_buffer.clear();
        target->clear();
        return;
    }
    if (number != 14)
        return;
    bool done = false;
    if (m_target == 1)
        done = get_Class();
    else if (m_target == 2)
        done = get_Man();
    else if (OKClick())
        return;  // signed on: the screen has closed
    // A rejected entry leaves its field empty, and so the keypad buffer.
    (void)done;
    // Needed after a successful lookup too: focusField has just loaded the next field's text. If
    // Edit3 still shows "15", key 3 now gives "3", not "153".
    m_buffer.clear();
}

void TFPos_Check::Clear_Fields()
{
    EDIT1->setText(SignOn::todayRoc());
    Edit2->clear();
    Edit3->clear();
    Edit7->clear();
}

void TFPos_Check::setWeather(const QString& caption)
{
    Edit8->setText(caption);
    Panel_Weather->hide();
}

void TFPos_Check::Open_TagPort()
{
    const QString port = Read_Publ("B15");
    const QString delay = Read_Publ("B16");
    // Both settings are kept as read, even when the port is not a usable number and nothing is
    // opened below.
    Tag_Port = port;
    Tag_Delay = delay;
    bool isNumber = false;
    const int n = port.trimmed().toInt(&isNumber);
    // " 3 " opens port 3, while "COM3" and "5" are passed over without a message. The isOpen test
    // matters because Enter in the password field comes here at every try.
    if (!FPos_Shet || !FPos_Shet->TSC_225Com || FPos_Shet->TSC_225Com->isOpen() || !isNumber || n < 1 || n > 4)
        return;
    FPos_Shet->openPortWarn(FPos_Shet->TSC_225Com, n);  // a port that cannot be opened is told; sign-on goes on
}

// Checks the entries, stores the sign-on, and only then publishes it to the globals and the sale
// screen. Each refusal returns false with the screen still open.
bool TFPos_Check::OKClick()
{
    Edit10->setText(SignOn::nowHHMM());
    // Both lookups run again even if Enter already did them: a code may have been changed or
    // picked from a list since, and m_keptPass must belong to the code now in Edit3. A bad shift
    // stops before the employee is looked up, so only one message appears.
    if (!get_Class() || !get_Man())
        return false;
    // The input mask leaves its slashes in an empty date, so isEmpty would not notice it.
    if (!EDIT1->text().contains(QRegularExpression("\\d"))) {
        Msg_Box(SignOn::MsgEmptyDate);
        return false;
    }
    if (Edit8->text() == " ") {
        Msg_Box(SignOn::MsgEmptyWeather);
        return false;
    }
    if (Edit7->text().isEmpty()) {
        Msg_Box(SignOn::MsgEmptyPassword);
        focusField(Edit7);
        return false;
    }
    if (!SignOn::passwordAccepted(Edit7->text(), m_keptPass)) {
        Msg_Box(SignOn::MsgWrongPassword);
        focusField(Edit7);
        Edit7->clear();
        // focusField has just copied the wrong password into the buffer; without this the next
        // keypad digits would be added to it.
        m_buffer.clear();
        return false;
    }
    // The date is taken again at the confirm, so a screen left open past midnight does not store
    // the previous day.
    EDIT1->setText(SignOn::todayRoc());
    // Emptied before the save, so after a failed save the password has to be entered again.
    Edit7->clear();
    m_buffer.clear();

    // The log-in and business-day rows in one transaction; the companions start after it.
    SignOn::Row row{EDIT1->text(), Edit6->text(), Edit3->text(), Edit2->text(), Edit10->text(), Edit8->text(),
                    Edit9->text()};
    QString error;
    if (!SignOn::saveSignOn(row, &error)) {
        SignOn::logError(QStringLiteral("Sign-on not saved: ") + error);
        Msg_Box(SignOn::MsgSaveFailed);
        focusField(Edit7);
        return false;
    }
    // Both fields are filled back from the row, so the screen shows what the row holds after the
    // save.
    Edit8->setText(row.weather);
    Edit9->setText(row.holiday);
    SignOn::startSignOnCompanions(Host_Mode);

    // The globals change only after the save has succeeded; a failed sign-on leaves the earlier
    // values in place.
    Sign_Date = EDIT1->text();
    Sign_Man = Edit3->text();
    Sign_ManName = Edit5->text();
    Sign_Mch = Edit6->text();
    Sign_Class = Edit2->text();
    Sign_ClassName = Edit4->text();
    Sign_Time = Edit10->text();
    // The sign-on is already stored, so a status that cannot be written is logged and does not
    // undo it.
    if (DM) {
        QString statusError;
        if (!Chk_Login(DM->Database1(), "I", QStringLiteral("作業..."), &statusError))
            SignOn::logError(QStringLiteral("Station status not written: ") + statusError);
    }
    if (FPos_Shet) {
        if (FPos_Shet->Edit1)
            FPos_Shet->Edit1->setText(Sign_Date);
        if (FPos_Shet->Ed_Class)
            FPos_Shet->Ed_Class->setText(Sign_ClassName);
        if (FPos_Shet->Timer_Fou && FPos_Shet->Timer_Fou->isActive())
            FPos_Shet->Timer_Fou->stop();
    }
    // Must be set before the dialog closes, as closeEvent ignores a close request without it.
    m_leaving = true;
    accept();
    return true;
}

bool TFPos_Check::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == Edit2 || watched == Edit3 || watched == Edit7) {
            auto* f = static_cast<QLineEdit*>(watched);
            // Keeps the keypad on the right field when the cashier changes it by mouse or Tab,
            // which does not go through focusField.
            m_target = f == Edit2 ? 1 : f == Edit3 ? 2 : 3;
            m_buffer = f->text();
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    // Starts as false, so a key whose handling ends before a result is set still goes on to the
    // field.
    bool handled = false;
    runEvent([&] { handled = previewKey(watched, k->key(), k->modifiers()); });
    return handled;
}

bool TFPos_Check::previewKey(QObject* w, int key, Qt::KeyboardModifiers mods)
{
    // Drops other modifiers such as the one Qt sets for number-pad keys, so the comparison with
    // Alt alone is exact.
    const Qt::KeyboardModifiers held = mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Tested before the switch, where F11 asks about ending the program. Alt+Shift+F11 is not Alt
    // alone and so ends up there.
    if (held == Qt::AltModifier && key == Qt::Key_F11) {
        Batch_Upload();
        return true;
    }
    if (held == Qt::AltModifier && key == Qt::Key_F12) {
        Data_Download();
        return true;
    }
    switch (key) {
    case Qt::Key_F1:
    case Qt::Key_F11:
        Exit_Ask();
        return true;
    case Qt::Key_F6:
        if (FPos_Shet && FPos_Shet->Timer_Fou && FPos_Shet->Timer_Fou->isActive())
            FPos_Shet->Timer_Fou->stop();
        Maint_Menu();
        return true;
    case Qt::Key_F8:
        Sale_Mode();
        return true;
    case Qt::Key_F12:
        Update_ByKey();
        return true;
    default:
        break;
    }
    // Qt reports the main key as Key_Return and the number pad's as Key_Enter; both confirm.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool up = key == Qt::Key_Up, down = key == Qt::Key_Down;
    if (!enter && !up && !down)
        return false;
    if (w == Edit2) {
        if (enter) {
            // Returning true swallows the key; passed on, Enter would reach QDialog, which can
            // press a default button.
            if (Edit2->text().isEmpty())
                return true;
            // A code starting with "?" opens the list instead of a lookup, and the date is then
            // refreshed even without a pick.
            if (Edit2->text().startsWith('?'))
                Wrk_List();
            else if (!get_Class())
                return true;
            EDIT1->setText(SignOn::todayRoc());
        } else {
            // Up and Down walk through shift, employee and password. Up stays on the shift field,
            // while Down from the password returns to it.
            focusField(up ? Edit2 : Edit3);
        }
        return true;
    }
    if (w == Edit3) {
        if (enter) {
            if (Edit3->text().isEmpty())
                return true;
            if (Edit3->text().startsWith('?'))
                Emp_List();
            else if (!get_Man())
                return true;
            EDIT1->setText(SignOn::todayRoc());
        } else {
            focusField(up ? Edit2 : Edit7);
        }
        return true;
    }
    if (w == Edit7) {
        if (enter) {
            // Without an employee code Enter does nothing; an empty password is left to OKClick,
            // which tells it.
            if (Edit3->text().isEmpty())
                return true;
            // Comes before OKClick, because a confirmed sign-on closes the screen.
            Open_TagPort();
            EDIT1->setText(SignOn::todayRoc());
            OKClick();
        } else {
            focusField(up ? Edit3 : Edit2);
        }
        return true;
    }
    if (w == Edit8) {
        if (enter)
            return false;
        focusField(up ? Edit2 : Edit3);
        return true;
    }
    if (w == EDIT1 || w == Edit4 || w == Edit5 || w == Edit6 || w == Edit9) {
        // From the fixed fields and the holiday, Enter and Down lead to the shift and Up to the
        // employee.
        focusField(enter || down ? Edit2 : Edit3);
        return true;
    }
    return false;
}
