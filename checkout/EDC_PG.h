#pragma once
// The card-terminal window "刷卡機作業": one sale exchange with the acquirer's terminal on its
// serial port for the card amount of the open sale; it shows the progress, leaves the answer in
// the card-terminal result globals and closes itself.
#include "checkout/EdcExchange.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSerialPort;
class QTimer;

class TFrmEDC : public QDialog {
    Q_OBJECT
public:
    // FormCreate: the card amount (whole units) and the invoice number, the port of EDC_Com_No
    // set up for the layout EDC_Bank_No and opened.
    TFrmEDC(const QString& amount, const QString& invoiceNo, QWidget* parent = nullptr);
    ~TFrmEDC() override;

    QLineEdit* Edit1 = nullptr;  // card amount
    QLineEdit* Edit2 = nullptr;  // invoice number
    QLabel* Ed_Temp = nullptr;   // the acquirer's caption
    QLabel* Label1 = nullptr;    // status line
    QPlainTextEdit* Memo1 = nullptr;  // trace
    QSerialPort* CommPortDriver1 = nullptr;
    QTimer* Timer1 = nullptr;    // starts the exchange once, a second after creation
    QPushButton* Button1 = nullptr;  // "一般交易", hidden

    // Runs once: the exchange; the window closes when it is done.
    void Timer1Timer();
    void Button1Click();
    void CommPortDriver1ReceivePacket(const QByteArray& packet);

    // The COM number opened for a port setting: 1-6, anything else 1.
    static int portNumber(int comNo);

    // Shows the window modally for the sale screen's ED_Visa and Edit10 (the settle's hook).
    static void showForSale();
    // Fills TFPOS_Rcv::EDC_Show_Hook with showForSale.
    static void install();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void poll();
    void refresh();
    void finish();

    EdcExchange m_exchange;
    EdcPacketReader m_reader;
    QElapsedTimer m_elapsed;
    QTimer* m_poll = nullptr;
    bool m_finished = false;
};
