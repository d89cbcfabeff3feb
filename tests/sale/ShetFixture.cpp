/*
 * Surrounds each sale screen test with a known starting state and a clean end. SetUp gives the
 * shared sign-on and sale globals fixed values and replaces the screen's modal hook with one that
 * records the window. A test then stores its parameters and calls create(), and TearDown deletes
 * the screen before the base station is taken down.
 */
#include "tests/sale/ShetFixture.h"

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "office/UStr_Publ.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSqlQuery>
#include <QThread>

void ShetFixture::SetUp()
{
    StationFixture::SetUp();
    Sign_Date = QStringLiteral("115/12/15");
    Sign_Man = QStringLiteral("001");
    Sign_ManName = QStringLiteral("王小明");
    Sign_Mch = QStringLiteral("0001");
    Sign_Class = QStringLiteral("1");
    Sign_ClassName = QStringLiteral("早班");
    Sign_Time = QStringLiteral("08:00");
    Shift_Handed = 0;
    Sal_Busy = 0;
    Sal_New = 1;
    Card_Keep.clear();
    Chg_Sal_No.clear();
    Counter_Code.clear();
    Con_Result = 1;
    // Returning 0, the value of QDialog::Rejected, makes every modal window look cancelled to the
    // code that opened it.
    TFPos_Shet::Shet_ShowModal = [this](QDialog* d) {
        modals << QStringLiteral("%1|%2").arg(QString::fromLatin1(d->metaObject()->className()), d->windowTitle());
        return 0;
    };
}

void ShetFixture::TearDown()
{
    delete w;
    w = nullptr;
    FPos_Shet = nullptr;
    TFPos_Shet::Shet_ShowModal = nullptr;
    StationFixture::TearDown();
}

TFPos_Shet* ShetFixture::create()
{
    // The pointer is overwritten, so a test that creates a second screen must delete the first one
    // beforehand.
    w = new TFPos_Shet();
    FPos_Shet = w;
    return w;
}

void ShetFixture::param(const QString& code, const QString& value)
{
    // Matching on ID_NO alone makes a repeated call replace the row, emptying its MEMO and SNAME
    // too.
    exec(QStringLiteral("UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, '', '') "
                        "MATCHING (ID_NO)"),
         {code, value});
}

QString ShetFixture::panel(int i) const { return w->StatusBar1->panel(i); }

QVariant ShetFixture::tmp(const QString& sql)
{
    QSqlQuery q(DM->Tmp_Database());
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}
