#pragma once
// A station on the server whose link the test silences: the drinks, the voucher page granted to
// cashier 001 (signed on), and a link check bounded at 1 s.
#include "tests/sale/ServerShetFixture.h"

#include "core/Globals.h"
#include "platform/StationSettings.h"
#include "reports/INV_Dele.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>

class SilentLinkStation : public ServerShetFixture {
protected:
    void SetUp() override
    {
        ServerShetFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        stationData();
        param(QStringLiteral("K09"), QStringLiteral("Y"));
        exec("UPDATE OR INSERT INTO PERS_USE (LAB_NO, PG_NO, APP_C) VALUES ('001', '005', 'Y') MATCHING (LAB_NO, PG_NO)");
        openScreen();
        w->Edit4->setText(QStringLiteral("001"));
        ASSERT_TRUE(StationSettings::setValue(QStringLiteral("Database/LinkCheckSeconds"), QStringLiteral("1")));
    }
    void TearDown() override
    {
        TFPos_Shet::Shet_ShowModal = nullptr;
        setDialogs(&dlg);
        ServerShetFixture::TearDown();
    }
    // A sale of one drink, settled and stored: its sale number.
    QString sell()
    {
        type(QStringLiteral("S"));
        payByCard();
        settle();
        EXPECT_EQ(Sal_New, 1) << qPrintable(dlg.texts().join(" | "));
        return scalar("SELECT MAX(SAL_NO) FROM LOC_MAIN").toString();
    }
    int stored(const QString& table, const QString& salNo)
    {
        return onServer(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SAL_NO = '%2'").arg(table, salNo));
    }
    // A sale number typed into the void window and Enter: the void of that sale.
    static void typeAndEnter(TFINV_Dele* v, const QString& number)
    {
        v->ED_NO->setFocus();
        v->ED_NO->setText(number);
        QTest::keyClick(v->ED_NO, Qt::Key_Return);
    }
    void clickTab(const QString& caption)
    {
        QTabBar* bar = w->bsSkinPageControl2->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == caption)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    }
};
