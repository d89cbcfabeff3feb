// The back-office windows render with their data; the build can ask for their pictures
// (POS_BACKOFFICE_SCREENSHOTS names the folder).
#include "office/UCard_ChkIn.h"
#include "office/UPdc_Test.h"
#include "office/UStr_Publ.h"
#include "office/UWin_EmpA.h"
#include "office/UpdateDownload.h"
#include "office/UpdateProgress.h"
#include "office/ini_Stup.h"
#include "tests/support/StationFixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QTableWidget>
#include <QTimer>

namespace {

// The fixture adds nothing of its own; the name groups the test, and StationFixture supplies the
// database that exec writes to.
class BackOfficeShots : public StationFixture {};

TEST_F(BackOfficeShots, EachWindowRenders)
{
    exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CARD_ID) VALUES ('001', '店長', '1111', '9001')");
    exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW) VALUES ('002', '收銀員', '2222')");
    exec("INSERT INTO LOC_WRK (WRK_NO, WRK_NAME) VALUES ('1', '早班')");
    exec("INSERT INTO LOC_LOGIN (SAL_DATE, STIME, ETIME, MAN_CODE, CLASS_NO) VALUES ('115/12/15', '08:00', '12:00', "
         "'001', '1')");
    exec("INSERT INTO LOC_DAY (LAB_NO, INI_DATE, TIME_IN, CARD_ID) VALUES ('001', '115/12/15', '08:00:00', '9001')");
    exec("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PROD_ID, PDC_NAME, PDC_UNIT, VIP_PRICE, GEN_PRICE, STD_PRICE) "
         "VALUES ('P100', '4710001', 'A100', '綠茶', '瓶', 25, 35, 30)");

    // An unset variable reads as an empty string, so an ordinary run still shows and measures the
    // windows but writes no picture.
    const QString out = QString::fromLocal8Bit(qgetenv("POS_BACKOFFICE_SCREENSHOTS"));
    const auto shoot = [&](QWidget& w, const char* name) {
        w.show();
        // The queued show and layout events have to be handled before grab, or the picture could
        // be taken of a window that is not yet laid out.
        QApplication::processEvents();
        const QPixmap p = w.grab();
        EXPECT_GT(p.width(), 200) << name;
        if (!out.isEmpty()) {
            // QPixmap::save does not create folders and returns false when it cannot write, so a
            // missing folder fails the test under the picture's name.
            EXPECT_TRUE(p.save(QDir(out).filePath(QString::fromLatin1(name)))) << name;
        }
        w.hide();
    };
    TFWin_EmpA::App_use("001", "001", QStringLiteral("改單"));
    TFWin_EmpA::App_use("001", "006", QStringLiteral("人事"));
    TFWin_EmpA staff;
    staff.show();
    // The window is shown and row 0 clicked before the picture, so that the picture has a chosen
    // row; the second show inside shoot changes nothing on a visible window.
    staff.DBGrid2CellClick(0);
    staff.DBGrid2MouseUp(0);
    shoot(staff, "staff-window.png");
    TFStr_Publ settings;
    shoot(settings, "settings-window.png");
    TFIni_Stup menu(nullptr, "115/12/15");
    shoot(menu, "maintenance-menu.png");
    TFCard_ChkIn attendance;
    shoot(attendance, "attendance-window.png");
    TFPdc_Test test;
    test.show();
    test.scanCode("4710001");
    shoot(test, "product-test.png");
    UpdateDownload download(QStringLiteral("http://127.0.0.1:9/none"));
    TFUpdateProgress progress(download);
    // shoot runs the event loop, where a due timer would fire; stopping it first keeps the picture
    // in its opening state.
    progress.Timer->stop();
    shoot(progress, "update-progress.png");
}

}  // namespace
