// The held order and the order inquiry from the keyboard, across a real end of the program: a
// first station process (this test program run again, the sale screen offscreen on a real
// station database) enters an item and holds the sale with Shift+F1, then ends without any
// clean-up; a second process starts on the same folder, recalls the order from its button,
// then opens the order inquiry with Ctrl+F11 and voids a saved order by "作廢/刪單".
#include "core/Globals.h"
#include "core/ScriptedDialogs.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "core/ui/wwDBGridEx.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "sale/Chk_MchIP.h"
#include "sale/UPos_Shet.h"
#include "tests/sale/ChildStation.h"
#include "tests/support/StationFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const kHomeVar = "POS_HELD_BLACKBOX_HOME";
const char* const kStepVar = "POS_HELD_BLACKBOX_STEP";

void say(const QString& line)
{
    std::fputs(qPrintable(line), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString first(const QString& sql)
{
    QSqlQuery q(DM->Database1());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

QString firstTmp(const QString& sql)
{
    QSqlQuery q(DM->Tmp_Database());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

}  // namespace

// One station process: step "hold" or "recall" (skipped when run on its own).
TEST(HeldBlackBoxStation, Step)
{
    const QString home = qEnvironmentVariable(kHomeVar);
    if (home.isEmpty())
        GTEST_SKIP() << "run as a child of HeldBlackBox.HoldEndRestartRecallAndVoid";
    const QString step = qEnvironmentVariable(kStepVar);
    ChildStation station(home);
    ASSERT_TRUE(station.loaded) << qPrintable(DM->lastError());
    ScriptedDialogs& dlg = station.dlg;
    QStringList modals;
    std::function<void(QDialog*)> onModal;
    TFPos_Shet::Shet_ShowModal = [&](QDialog* d) {
        modals << QString::fromLatin1(d->metaObject()->className());
        if (onModal)
            onModal(d);
        return 0;
    };
    auto* w = new TFPos_Shet();
    FPos_Shet = w;
    w->Timer_Open->stop();
    w->clearClick();
    w->show();

    if (step == QLatin1String("hold")) {
        w->Ed_ID->setText(QStringLiteral("P01"));
        w->KeyIN_PUB();
        QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier);
        say(QStringLiteral("HELD %1 %2").arg(firstTmp("SELECT COUNT(*) FROM Ord_Main"),
                                             firstTmp("SELECT Pdc_No FROM Ord_Mast")));
        std::_Exit(0);  // the program ends here, nothing is closed or cleaned up
    }

    // The start-up kept the held order: its button recalls it.
    w->OrderInq[1]->click();
    say(QStringLiteral("RECALLED %1 %2").arg(firstTmp("SELECT COUNT(*) FROM Pos_Data"),
                                             firstTmp("SELECT Pdc_No FROM Pos_Data")));
    // Ctrl+F11: the order inquiry; the saved order is chosen and voided.
    w->clearClick();
    onModal = [&](QDialog* d) {
        auto* inq = qobject_cast<TFChk_MchIP*>(d);
        if (!inq)
            return;
        inq->show();
        for (int i = 0; i < inq->CDS_Main->rowCount(); ++i)
            if (inq->CDS_Main->index(i, 1).data().toString() == QLatin1String("000100007"))
                inq->wwDBGridEx1->setCurrentIndex(inq->CDS_Main->index(i, 0));
        inq->wwDBGridEx1MouseUp();
        QTest::mouseClick(inq->GradBtn4, Qt::LeftButton);
        inq->hide();
    };
    QTest::keyClick(w->Ed_ID, Qt::Key_F11, Qt::ControlModifier);
    say(QStringLiteral("MODALS %1").arg(modals.join(',')));
    say(QStringLiteral("VOIDED %1 %2 %3").arg(first("SELECT CAN_DATE FROM LOC_MAID WHERE SAL_NO = '000100007'"),
                                               first("SELECT COUNT(*) FROM LOC_MASD WHERE SAL_NO = '000100007'"),
                                               first("SELECT COUNT(*) FROM LOC_MAIN WHERE SAL_NO = '000100007'")));
    for (const auto& s : dlg.shown)
        say(QStringLiteral("SHOWN %1").arg(QString(s.text).replace('\r', ' ').replace('\n', ' ')));
    delete w;
    FPos_Shet = nullptr;
    TFPos_Shet::Shet_ShowModal = nullptr;
}

TEST(HeldBlackBox, HoldEndRestartRecallAndVoid)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    prepareStationFolder(dir.path());
    {
        // The station's data: a product, the rights, the inquiry key, a saved order of the day.
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "blackbox-setup");
        db.setDatabaseName(dir.path() + "/DATA/POS_LOC.GDB");
        db.setUserName("SYSDBA");
        db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* sql :
             {"INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PROD_ID, PDC_NAME, INV_NAME, GEN_PRICE, STD_PRICE, VIP_PRICE, "
              "N_PRICE, P_PRICE, P_PRICE2, CR_PRICE, TAX_KIND, STOP_CODE, P_PU, P_PU2, MEM_DISCOUNT, POINT_YN) VALUES "
              "('P01', 'P01', 'P01', '紅茶', '紅茶', 30, 30, 30, 30, 30, 30, 30, '應稅', '0', '1', '1', 'Y', 'Y')",
              "UPDATE OR INSERT INTO PERS_USE (LAB_NO, PG_NO, APP_C) VALUES ('001', '003', 'Y') MATCHING (LAB_NO, PG_NO)",
              "UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES ('K09', 'Y', '', '') MATCHING (ID_NO)",
              "INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO, MCH_NO, SAL_AMT) VALUES ('115/12/15', '000100007', '0001', '60')",
              "INSERT INTO LOC_MAST (SAL_DATE, SAL_NO, ORD_NO, PDC_NO, SAL_QTY) VALUES ('115/12/15', '000100007', '01', "
              "'P01', '2')"})
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("blackbox-setup");

    auto run = [&](const char* step) {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(kHomeVar, dir.path());
        e.insert(kStepVar, step);
        // A lock folder of its own per process: what the ended one left there reaches no other.
        const QString lock = dir.path() + "/lock-" + step;
        QDir().mkpath(lock);
        e.insert("FIREBIRD_LOCK", lock);
        e.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=HeldBlackBoxStation.Step"});
        if (!p.waitForFinished(90000)) {
            p.kill();
            p.waitForFinished(5000);
        }
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString held = run("hold");
    EXPECT_TRUE(held.contains("HELD 1 P01")) << qPrintable(held);
    const QString recalled = run("recall");
    EXPECT_TRUE(recalled.contains("RECALLED 1 P01")) << qPrintable(recalled);
    EXPECT_TRUE(recalled.contains("MODALS TFChk_MchIP")) << qPrintable(recalled);
    EXPECT_TRUE(recalled.contains("VOIDED 115/12/15 1 0")) << qPrintable(recalled);
}
