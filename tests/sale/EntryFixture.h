#pragma once
// A sale screen on a station database for item entry: products made in one call, codes typed
// into Ed_ID with Enter, the open sale's lines read back, sounds recorded.
#include "tests/sale/ShetFixture.h"

#include "core/Globals.h"
#include "core/StationDb.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/Sound.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>
#include <QTest>
#include <QVariantMap>


inline const QString kEnter = QStringLiteral("\r\r請按 [Enter] 鍵繼續.");

// The bar code of a test's plain product number i (1 to 99): 4710001000001, 4710001000002 ...
inline QString itemCode(int i) { return QStringLiteral("47100010000%1").arg(i, 2, 10, QLatin1Char('0')); }

class EntryFixture : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        setSound(&snd);
        Tot_Busy = 0;
        Tmp_Upd = 0;
        Line_No = 0;
        Zero_Price_Hold = 0;
        Vip_Keep.clear();
        Tax_Keep.clear();
        Psale_Keep.clear();
        Scan_Target = 0;
        Scan_Buf.clear();
        Save_Busy = 0;
    }
    void TearDown() override
    {
        setSound(nullptr);
        ShetFixture::TearDown();
    }
    // A product; prices as given (whole units), the other columns as a plain product.
    void product(const QString& pdcNo, const QString& bar, int price, const QString& name = QStringLiteral("商品"),
                 const QVariantMap& more = {})
    {
        exec("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PROD_ID, PDC_NAME, INV_NAME, GEN_PRICE, STD_PRICE, VIP_PRICE, "
             "N_PRICE, P_PRICE, P_PRICE2, CR_PRICE, TAX_KIND, STOP_CODE, P_PU, P_PU2, MEM_DISCOUNT, POINT_YN) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '應稅', '0', '1', '1', 'Y', 'Y')",
             {pdcNo, bar, pdcNo, name, name, price, price, price, price, price, price, price});
        for (auto it = more.begin(); it != more.end(); ++it)
            exec(QStringLiteral("UPDATE LOC_PDC SET %1 = ? WHERE PDC_NO = ?").arg(it.key()), {it.value(), pdcNo});
    }
    // The sale screen, without its sign-on timer (its new sale would run inside the tests).
    TFPos_Shet* create()
    {
        ShetFixture::create();
        w->Timer_Open->stop();
        return w;
    }
    // Types the code into Ed_ID and presses Enter, as the cashier does.
    void type(const QString& code)
    {
        w->Ed_ID->setFocus();
        w->Ed_ID->setText(code);
        QTest::keyClick(w->Ed_ID, Qt::Key_Return);
    }
    // Types the cash into Ed_ID and settles with F10; the sale must be stored.
    void settle(const QString& cash)
    {
        w->Ed_ID->setFocus();
        w->Ed_ID->setText(cash);
        QTest::keyClick(w->Ed_ID, Qt::Key_F10);
        ASSERT_EQ(Sal_New, 1) << boxes().join('|').toStdString();
    }
    // The lines of the open sale: "Bar_Code qty x U_Price = Amt".
    QStringList lines()
    {
        QSqlQuery q(DM->Tmp_Database());
        q.exec("SELECT Bar_Code, Sal_Qty, U_Price, Amt FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER)");
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2x%3=%4")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        return r;
    }
    // One column of each line of the open sale, in line order.
    QStringList col(const QString& column)
    {
        QSqlQuery q(DM->Tmp_Database());
        q.exec(QStringLiteral("SELECT %1 FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER)").arg(column));
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    // Loads the demo station's data (db/demo, in file order) into the station database.
    void loadDemoData()
    {
        QDir demo(QStringLiteral(POS_SOURCE_DIR "/db/demo"));
        for (const QString& f : demo.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile sql(demo.filePath(f));
            ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
            for (const QString& s : StationDb::splitScript(QString::fromUtf8(sql.readAll())))
                exec(s);
        }
    }
    // The message boxes shown (not the device messages of the screen's creation).
    QStringList boxes() const
    {
        QStringList r;
        for (const auto& s : dlg.shown)
            if (s.kind.startsWith(QLatin1String("Msg_Box")))
                r << s.text;
        return r;
    }
    RecordingSound snd;
};

