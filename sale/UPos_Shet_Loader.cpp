// The station parameter load of the sale screen (Ini_Data): the station-wide values, the
// function buttons, the display and scanner ports, the printer command sets, the status
// panels, the first new sale, the exchange ratio and the invoice setup.
#include "sale/UPos_Shet.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/SqlExec.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "office/UStr_Publ.h"
#include "output/PrintQueue.h"
#include "platform/StationSettings.h"
#include "sale/ShetLinks.h"
#include "sale/ShetRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSqlRecord>
#include <QTimer>
#include <stdexcept>

namespace {

void selectIndex(QComboBox* list, int index)
{
    // A stored index outside the list selects the first entry, as a new station has.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
}

QSerialPort::BaudRate baudOf(const QString& entry)
{
    bool ok = false;
    const int v = entry.mid(2).toInt(&ok);
    return ok ? static_cast<QSerialPort::BaudRate>(v) : QSerialPort::Baud9600;
}

// A stored number as a whole number (the fraction cut); anything that is no number gives 0.
int wholeOf(const QVariant& v)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? static_cast<int>(d) : 0;
}

}  // namespace

void TFPos_Shet::Ini_Data()
{
    // 1-2. Built-in values, then every code by the reading rule.
    TFStr_Publ* lists = FStr_Publ;
    selectIndex(lists->ComboPortNum, 0);
    selectIndex(lists->ComboBaudrate, 6);
    selectIndex(lists->ComboDatabits, 4);
    selectIndex(lists->ComboStopbits, 2);
    selectIndex(lists->ComboParity, 0);
    // A table that cannot be read ends the load (and a creation) with the engine's message.
    QString error;
    if (!Load_Station_Values(DM->Database1(), &error))
        throw std::runtime_error((QStringLiteral("參數讀取失敗: ") + error).toStdString());

    // 3. Function buttons whose key flag is not exactly "Y" are switched off for the run.
    const std::pair<const char*, QPushButton*> keyButtons[] = {
        {"CKE", sFunNum_4012}, {"K01", sFunNum_2006}, {"K02", sFunNum_2003}, {"K03", sFunNum_3001},
        {"K04", sFunNum_3002}, {"K05", sFunNum_3004}, {"K06", sFunNum_3003}, {"K07", sFunNum_2010},
        {"K08", sFunNum_2012}, {"K09", sFunNum_2011}, {"K10", sFunNum_2009}, {"K11", sFunNum_1009},
        {"K12", sFunNum_3005}, {"K16", sFunNum_2005}, {"K25", sFunNum_4003}, {"K26", sFunNum_4004}};
    for (const auto& [flag, button] : keyButtons) {
        if (Publ_Text(QString::fromLatin1(flag)) != "Y") {
            button->setEnabled(false);
            if (button == sFunNum_2010 || button == sFunNum_2009)
                button->setText(QString());
        }
    }
    if (Tmp_Key_On != "Y")
        sFunNum_2999->setEnabled(false);

    // 4-8.
    if (Publ_Text(QStringLiteral("A60")) != "Y")
        Edit18->show();
    Sea_Pattern = Publ_Text(QStringLiteral("A69")) == "06789" ? QStringLiteral("#678#") : QStringLiteral("##");
    Lab_Update->setText(Publ_Text(QStringLiteral("C99")));

    // 9. Customer display: the settings window's lists are the store of its serial settings.
    selectIndex(lists->ComboPortNum, Publ_Int(QStringLiteral("CO2")));
    selectIndex(lists->ComboBaudrate, Publ_Int(QStringLiteral("CO3")));
    selectIndex(lists->ComboDatabits, Publ_Int(QStringLiteral("CO4")));
    selectIndex(lists->ComboStopbits, Publ_Int(QStringLiteral("CO5")));
    selectIndex(lists->ComboParity, Publ_Int(QStringLiteral("CO6")));
    Disp_Type = Publ_Int(QStringLiteral("CO1"));
    Disp_Port = ShetRules::toIntOr0(lists->ComboPortNum->currentText());
    if (Disp_Type > 0 && Disp_Port >= 1 && Disp_Port <= 7) {
        if (Disp_Type == 1) {
            configurePort(Disp_Com_GE, Disp_Port);
            Disp_Com_GE->setBaudRate(baudOf(lists->ComboBaudrate->currentText()));
            Disp_Com_GE->setDataBits(static_cast<QSerialPort::DataBits>(4 + lists->ComboDatabits->currentIndex()));
            const QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                   QSerialPort::TwoStop};
            Disp_Com_GE->setStopBits(stops[lists->ComboStopbits->currentIndex()]);
            const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                    QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                    QSerialPort::SpaceParity};
            Disp_Com_GE->setParity(parities[lists->ComboParity->currentIndex()]);
        } else if (Disp_Type == 3 || Disp_Type == 5) {
            if (Disp_Com_FJ->isOpen())
                Disp_Com_FJ->close();
            configurePort(Disp_Com_FJ, Disp_Port);
            Disp_Com_FJ_UpdateDCB = Publ_Text(QStringLiteral("CO7")) == "Y";
        }
    }

    // 11. Printer command sets.
    applyCommandSets();

    // 12. Function page fields.
    Ed_Money->setText(Publ_Text(QStringLiteral("B04")));
    Ed_Note1->setText(Publ_Text(QStringLiteral("B06")));
    Ed_Note2->setText(Publ_Text(QStringLiteral("B07")));
    const std::pair<const char*, QCheckBox*> boxes[] = {{"B08", ED_PPP1}, {"B09", ed_PPP2}, {"B10", ED_PPP3},
                                                        {"B11", Ed_PPP4}, {"B12", ED_PPP5}, {"B13", ED_PPP6}};
    for (const auto& [code, box] : boxes)
        box->setChecked(Publ_Checked(QString::fromLatin1(code)));

    // 13. Scanner: closed and opened again at every load, 9600 8N1 whatever the lists hold.
    selectIndex(lists->ScanPortNum, Publ_Int(QStringLiteral("SC2")));
    selectIndex(lists->ScanBaudrate, Publ_Int(QStringLiteral("SC3")));
    selectIndex(lists->ScanDatabits, Publ_Int(QStringLiteral("SC4")));
    selectIndex(lists->ScanStopbits, Publ_Int(QStringLiteral("SC5")));
    selectIndex(lists->ScanParity, Publ_Int(QStringLiteral("SC6")));
    openScanner();

    // 14. Invoice printer status and the print-queue drain.
    m_invFlag = Publ_Text(QStringLiteral("A06"));
    if (Inv_Port < 1)
        m_invFlag = QStringLiteral("N");
    StatusBar1->setPanel(2, ShetRules::invoiceStatusText(Inv_Port, Inv_Kind));
    Timer_Prin->start();
    // Three-part lines waiting (a run before may have left them queued) go out now; the drain
    // stops itself once none wait.
    QString queueError;
    if (PrintQueue::head(DM->Tmp_Database(), QString::fromLatin1(PrintQueue::Three), &queueError).has_value())
        Timer_Prin3->start();
    StatusBar1->setPanel(3, Disp_Type > 0 ? QStringLiteral("客顯器") : QStringLiteral("無客顯器"));

    // 15. A new sale.
    clearClick();

    // 16. Points exchange ratio in force on the business date.
    loadExchangeRatio();

    // 17. No invoice number: the setup window first, then the number again.
    if (Edit10->text() == "error") {
        ShetLinks::invoiceSetup();
        Edit10->setText(ShetLinks::nextInvoiceNo(Edit6->text(), Edit3->text()));
    }

    // 18. Welcome speech once per run.
    if (Voice_On == "Y" && !m_firstLoadDone) {
        Voice_Text = QStringLiteral("歡迎光臨");
        Voice_Text2 = Inv_Title1;
        Timer_Voice->start();
    }
    m_firstLoadDone = true;

    // 19-21.
    Inv_Com_Open = 0;
    if (PubNo_On == "Y" && Counter_Code == "A")
        Label63->setVisible(true);
    GetInq_Order();
}

void TFPos_Shet::applyCommandSets()
{
    const QString first = Publ_Text(QStringLiteral("A12"));
    if (const auto set = ShetRules::firstPrinterSet(first, Publ_Int(QStringLiteral("A07")))) {
        Prn_Init = set->init;
        Prn_Init2 = set->init2;
        m_drawerOfSet = set->drawer;
        Prn_Cut = set->cut;
        Prn_Page = set->page;
        Prn_Feed = set->feed;
        Prn_LF = set->lf;
        Prn_Page_Lines = set->pageLines;
        if (first == "3" || first == "4") {
            Inv_Title2 = Publ_Text(QStringLiteral("A02")) + Publ_Text(QStringLiteral("A03"));
            Inv_Title3.clear();
            Inv_Title4 = Publ_Text(QStringLiteral("A04")) + Publ_Text(QStringLiteral("A05"));
            Inv_Title5.clear();
            const QStringList labels = ShetRules::threePartLabels(first);
            for (int i = 0; i < 6; ++i)
                Inv_Fld_Lab[i] = labels.value(i);
        }
    }
    ShetRules::SecondSet second{Prn3_Init, Prn3_Page, Prn3_LF, Prn3_Page_Lines, {}};
    if (ShetRules::applySecondPrinterSet(Publ_Text(QStringLiteral("A46")), &second)) {
        Prn3_Init = second.init;
        Prn3_Page = second.page;
        Prn3_LF = second.lf;
        Prn3_Page_Lines = second.pageLines;
        for (int i = 0; i < 6 && !second.labels.isEmpty(); ++i)
            Prn3_Fld_Lab[i] = second.labels.value(i);
    }
    // The line end is added to the set's own kick, so reloading never adds a second one.
    Prn_Drawer = ShetRules::drawerKick(m_drawerOfSet, Publ_Text(QStringLiteral("A34")) == "Y");
}

void TFPos_Shet::configurePort(QSerialPort* port, int n)
{
    port->setPortName(StationSettings::comDevice(n));
    port->setProperty("comNumber", n);
}

void TFPos_Shet::openScanner()
{
    const int n = ShetRules::toIntOr0(FStr_Publ->ScanPortNum->currentText());
    if (n <= 0)
        return;
    if (ScanCom->isOpen())
        ScanCom->close();
    ScanCom->setBaudRate(QSerialPort::Baud9600);
    ScanCom->setDataBits(QSerialPort::Data8);
    ScanCom->setParity(QSerialPort::NoParity);
    ScanCom->setStopBits(QSerialPort::OneStop);
    ScanCom_UpdateDCB = Publ_Text(QStringLiteral("SC7")) != "N";
    openPortWarn(ScanCom, n);
}

void TFPos_Shet::loadExchangeRatio()
{
    Point_Set_Amt = 0;
    Point_Set_Point = 0;
    if (!Edit1->text().isEmpty()) {
        QList<QSqlRecord> ratio;
        QString error;
        if (!readRows(DM->Database1(),
                      QStringLiteral("SELECT FIRST 1 SAL_AMT, CHG_POINT FROM POINT_SET WHERE INI_DATE <= ? "
                                     "ORDER BY INI_DATE DESC"),
                      {ShetRules::rocToGregorian(Edit1->text())}, &ratio, &error)) {
            Msg_Box(QStringLiteral("兌換比讀取失敗: ") + error);
        } else if (!ratio.isEmpty()) {
            Point_Set_Amt = wholeOf(ratio.first().value(0));
            Point_Set_Point = wholeOf(ratio.first().value(1));
        }
    }
    StatusBar1->setPanel(2, StatusBar1->panel(2) + QStringLiteral("兌換比> %1 : %2").arg(Point_Set_Amt).arg(
                                                       Point_Set_Point));
}
