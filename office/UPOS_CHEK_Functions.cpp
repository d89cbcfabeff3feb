// The start screen's functions besides the sign-on: sale mode, register number, lists,
// companions, update and backup, maintenance menu, attendance and the end of the program.
#include "office/UPOS_CHEK.h"

#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/TellThenLog.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "office/CompanionNames.h"
#include "office/MchNoDialog.h"
#include "office/SaleModeDialog.h"
#include "office/SignOnLogic.h"
#include "office/UCard_ChkIn.h"
#include "office/UEmp_Win.h"
#include "office/UWrk_Win.h"
#include "office/UpdateDownload.h"
#include "office/UpdateProgress.h"
#include "office/ini_Stup.h"
#include "platform/Clock.h"
#include "platform/Companions.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsFile.h"
#include "platform/StationSettings.h"
#include "sale/PosAudit.h"
#include "sale/UPos_Shet.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <exception>
#include <memory>

namespace {
const QString kEnter = QStringLiteral("請按 [Enter] 鍵繼續.");

// The update companion learns from FormBrannoc.ini what it was started for. A hand-off that
// cannot be written is told and false returned: the companion is then not started.
bool writeBrannoc(const char* key)
{
    // The key lands in section [Fb] with the value Y: "update" when Update_ByButton calls,
    // "backup" when Backup_ByButton does.
    QString error;
    if (SettingsFile::change(ProgramFolder::path("FormBrannoc.ini"),
                             [key](QSettings& ini) { ini.setValue(QStringLiteral("Fb/") + key, "Y"); }, &error))
        return true;
    // The second text leaves out the prompt to press Enter, which only makes sense in a message
    // window.
    const QString refused = QStringLiteral("無法寫入 ") + error;
    Tell_Then_Log(refused + QStringLiteral("\r\r") + kEnter, refused);
    return false;
}
}  // namespace

void TFPos_Check::Sale_Mode()
{
    // A dialog left without a choice returns no mode, and both screens then keep their captions.
    const std::optional<SignOn::SaleMode> mode = Sale_Mode_Dialog();
    if (!mode)
        return;
    Label1->setText(mode->caption);
    if (mode->shown)
        Label1->show();
    // The sale screen or its button may not exist, so both pointers are tested before the caption
    // is copied there.
    if (FPos_Shet && FPos_Shet->fcImageBtn29) {
        FPos_Shet->fcImageBtn29->setText(mode->caption);
        FPos_Shet->fcImageBtn29->setVisible(mode->shown);
    }
}

void TFPos_Check::Mch_No_Set()
{
    // OKClick takes the register number from Edit6 for the sign-on row and Sign_Mch, so a new
    // number counts from the next confirm.
    if (const std::optional<QString> no = Mch_No_Dialog())
        Edit6->setText(*no);
}

void TFPos_Check::Exit_Ask()
{
    // Answer 1 ends the program, 3 also starts the shut-down companion, and other answers go back
    // to the start screen.
    const int answer = Con_Form(QStringLiteral("\r\n是否結束<>收銀作業<> !!"), "OVER");
    if (answer == 1) {
        endProgram();
    } else if (answer == 3) {
        // The status is written before the companion starts; a failed write is only logged and
        // does not hold up the shut-down.
        if (DM) {
            QString error;
            if (!Chk_Login(DM->Database1(), "C", QStringLiteral("結束..."), &error))
                SignOn::logError(QStringLiteral("Station status not written: ") + error);
        }
        companions().start(Companion::ShutDown.file);
        // Set before endProgram, which may run End_Program at once, so that code called from there
        // already finds the value.
        Con_Result = 9;
        endProgram();
    }
}

void TFPos_Check::Batch_Upload()
{
    // The companion runs beside the program, which does not end here as it does for an update.
    if (Con_Form(QStringLiteral("\r\n是否上傳銷售資料<> !!")) == 1)
        companions().start(Companion::BatchUpload.file, {"0"});
}

void TFPos_Check::Data_Download()
{
    if (Con_Form(QStringLiteral("\r\n是否下載新品資料<> !!")) == 1)
        companions().start(Companion::DataDownload.file, {"0"});
}

void TFPos_Check::Maint_Menu()
{
    // Any result other than "OK" ends the action here, before the menu is even created.
    if (Chk_Cashier() != "OK")
        return;
    // The unique_ptr frees the window when the function ends, also by an exception; runModal takes
    // no ownership.
    auto menu = std::make_unique<TFIni_Stup>(this, EDIT1->text());
    runModal(menu.get());
}

void TFPos_Check::Attendance()
{
    auto w = std::make_unique<TFCard_ChkIn>(this);
    runModal(w.get());
}

// Hashes the program file and compares it with two stored digests: Sha256, the file accepted so
// far, and Sha256New, a download not yet booked. A match with either passes, and *reason is
// written only when false is returned.
bool TFPos_Check::Check_Update_File(QString* reason)
{
    const QString name = QString::fromLatin1(Companion::Update.file);
    const QString expected = StationSettings::value("Update/Sha256").trimmed().toLower();
    // The digest of a downloaded file whose change was cut short (see UpdateDownload).
    const QString pending = StationSettings::value("Update/Sha256New").trimmed().toLower();
    QFile f(ProgramFolder::path(name));
    // A file that exists but cannot be opened is refused with the same message as a missing one.
    if (!f.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("檔案:") + name + QStringLiteral(" 不存在\r\r") + kEnter;
        return false;
    }
    // With neither digest stored there is nothing to compare with, so the file is refused rather
    // than let through.
    if (expected.isEmpty() && pending.isEmpty()) {
        *reason = QStringLiteral("檔案:") + name + QStringLiteral(" 無驗證碼, 不可執行\r\r") + kEnter;
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    // toHex gives lower-case digits, which is why the stored digests are trimmed and lower-cased
    // before the comparison.
    const QString actual = QString::fromLatin1(hash.result().toHex());
    const bool isExpected = !expected.isEmpty() && actual == expected;
    // With Sha256 = A and Sha256New = B, a file hashing to A or B passes and one hashing to C is
    // refused. An empty setting never counts as a match.
    if (!isExpected && (pending.isEmpty() || actual != pending)) {
        *reason = QStringLiteral("檔案:") + name + QStringLiteral(" 驗證失敗, 不可執行\r\r") + kEnter;
        return false;
    }
    // The change is finished: the new file's digest becomes Sha256 (or, when the file in place
    // is still the old one, the digest of a file that never arrived goes).
    if (!pending.isEmpty()) {
        // Sha256New is removed only after Sha256 holds the new digest. If that write fails, the
        // pending digest stays and the next check still accepts the file.
        const bool finished = (isExpected || StationSettings::setValue("Update/Sha256", pending)) &&
                              StationSettings::remove("Update/Sha256New");
        // The file itself has matched, so a digest that could not be booked is logged and the
        // check still returns true.
        if (!finished)
            SignOn::logError(QStringLiteral("無法儲存驗證碼 (") + StationSettings::filePath() + QStringLiteral(")"));
    }
    return true;
}

void TFPos_Check::Update_ByKey()
{
    if (Con_Form(QStringLiteral("\r\n是否更新<>收銀程式<> !!")) != 1)
        return;
    const QString name = QString::fromLatin1(Companion::Update.file);
    // A missing companion is told before the digest check, with the same text that check would
    // give.
    if (!companions().exists(name)) {
        Msg_Box(QStringLiteral("檔案:") + name + QStringLiteral(" 不存在\r\r") + kEnter);
        return;
    }
    QString reason;
    if (!Check_Update_File(&reason)) {
        Msg_Box(reason);
        return;
    }
    companions().start(name);
    // The program ends right after the start, so that it is not running while the companion works.
    endProgram();
}

void TFPos_Check::Update_ByButton()
{
    if (Con_Form(QStringLiteral("\r\n是否<更新程式>更新作業<> !!")) != 1)
        return;
    QString reason;
    if (!Check_Update_File(&reason)) {
        Msg_Box(reason);
        return;
    }
    // The hand-off must be on disk before the start, because the companion reads there what it was
    // started for.
    if (!writeBrannoc("update"))
        return;
    companions().start(Companion::Update.file);
    // The companion already runs by now, so an exception from App_Publ is logged and the program
    // still goes on to end.
    try {
        App_Publ("C98", posClock().now().toString("yyyy/MM/dd HH:mm"), QStringLiteral("更新程式"));
    } catch (const std::exception& e) {
        SignOn::logError(QStringLiteral("C98: ") + QString::fromUtf8(e.what()));
    }
    if (DM) {
        QSqlQuery q(DM->Database1());
        // STARTING WITH compares the beginning of the text: with "1" bound, item names "1" and
        // "10" are deleted and "21" stays.
        q.prepare("DELETE FROM MESSAGE_MASTER WHERE ITEMNAME STARTING WITH ?");
        q.addBindValue("1");
        if (!q.exec())
            SignOn::logError(QStringLiteral("MESSAGE_MASTER: ") + q.lastError().text());
    }
    endProgram();
}

void TFPos_Check::Backup_ByButton()
{
    if (Con_Form(QStringLiteral("\r\n是否備份<>備份作業<> !!")) != 1)
        return;
    QString reason;
    if (!Check_Update_File(&reason)) {
        Msg_Box(reason);
        return;
    }
    // Backup starts the same companion file as the update; only the key in the hand-off tells the
    // two apart.
    if (!writeBrannoc("backup"))
        return;
    companions().start(Companion::Update.file);
    endProgram();
}

void TFPos_Check::Update_Download()
{
    // The file is checked against head office's announcement and signature before it replaces
    // the companion; it is started only by the update functions above, each after
    // Check_Update_File.
    UpdateDownload download;
    // The window works on download, so it is declared after it and destroyed before it.
    TFUpdateProgress progress(download, this);
    runModal(&progress);
    download.cancel();  // a window closed while the transfer runs ends it
    // A finished replacement is not told here; every other outcome shows its reason.
    if (download.outcome() != UpdateDownload::Outcome::Replaced)
        Msg_Box(download.reason());
}

void TFPos_Check::Wrk_List()
{
    auto list = std::make_unique<TFWrk_Win>(this);
    runModal(list.get());
    // A list closed without a pick leaves both fields as they were. OKClick looks the picked code
    // up again.
    if (list->picked) {
        Edit2->setText(list->pickedNo);
        Edit4->setText(list->pickedName);
    }
}

void TFPos_Check::Emp_List()
{
    auto list = std::make_unique<TFEmp_Win>(this);
    runModal(list.get());
    // The password is not taken from the list: m_keptPass is filled when get_Man runs for the
    // picked code, at the latest in OKClick.
    if (list->picked) {
        Edit3->setText(list->pickedNo);
        Edit5->setText(list->pickedName);
    }
}

void TFPos_Check::Fill_Missing_Files()
{
    const QStringList files{QString::fromLatin1(Companion::InvoicePrint.file), "rpttemp.ini", "rtm/invoice.rtm",
                            QString::fromLatin1(Companion::ReportViewerLib), "Morvik.dat"};
    bool first = true;
    for (const QString& f : files) {
        const QString path = ProgramFolder::path(f);
        if (QFile::exists(path))
            continue;
        // The first missing file empties and opens the list, so it stays hidden when nothing is
        // missing and does not collect the same names again at each show.
        if (first) {
            ListBox1->clear();
            ListBox1->setGeometry(72, 96, 321, 185);
            ListBox1->show();
            ListBox1->raise();
            first = false;
        }
        ListBox1->addItem(QStringLiteral("檔案>>") + path);
    }
}

void TFPos_Check::Fill_Update_Caption()
{
    // C98 is the entry Update_ByButton writes as date and time; the fixed date stands in while
    // none is stored.
    Lab_Update->setText(SignOn::storedParam("C98").value_or(QStringLiteral("2013/01/01")));
}
