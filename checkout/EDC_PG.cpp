#include "checkout/EDC_PG.h"

#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/LogErr.h"
#include "platform/Clock.h"
#include "platform/SerialOpen.h"
#include "sale/UPos_Shet.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kPollMs = 20;
}

int TFrmEDC::portNumber(int comNo) { return comNo >= 1 && comNo <= 6 ? comNo : 1; }

TFrmEDC::TFrmEDC(const QString& amount, const QString& invoiceNo, QWidget* parent)
    : QDialog(parent),
      m_exchange([this](char c) {
          if (CommPortDriver1->isOpen())
              CommPortDriver1->write(&c, 1);
      })
{
    setWindowTitle(QStringLiteral("刷卡機作業"));
    // No close button: the window closes itself after the exchange.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    Edit1 = new QLineEdit(amount, this);
    Edit2 = new QLineEdit(invoiceNo, this);
    Edit1->setReadOnly(true);
    Edit2->setReadOnly(true);
    Ed_Temp = new QLabel(this);
    QFont big = Ed_Temp->font();
    big.setPointSize(24);
    big.setBold(true);
    Ed_Temp->setFont(big);
    Ed_Temp->setStyleSheet(QStringLiteral("color: red"));
    Ed_Temp->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(this);
    QFont status = Label1->font();
    status.setPointSize(16);
    Label1->setFont(status);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Button1 = new QPushButton(QStringLiteral("一般交易"), this);
    Button1->hide();

    auto* box = new QVBoxLayout(this);
    box->addWidget(Ed_Temp);
    box->addWidget(Edit1);
    box->addWidget(Edit2);
    box->addWidget(Label1);
    box->addWidget(Memo1, 1);
    resize(640, 480);

    // Port: 9600 baud; layout 2 eight bits no parity, the others seven bits even parity.
    CommPortDriver1 = new QSerialPort(this);
    CommPortDriver1->setBaudRate(QSerialPort::Baud9600);
    const bool eightBits = EDC_Bank_No == 2;
    CommPortDriver1->setDataBits(eightBits ? QSerialPort::Data8 : QSerialPort::Data7);
    CommPortDriver1->setParity(eightBits ? QSerialPort::NoParity : QSerialPort::EvenParity);
    CommPortDriver1->setStopBits(QSerialPort::OneStop);
    CommPortDriver1->setFlowControl(QSerialPort::NoFlowControl);
    const bool opened = openStationPort(CommPortDriver1, portNumber(EDC_Com_No), true);
    Memo1->appendPlainText(opened ? QStringLiteral("COM Port 開啟成功") : QStringLiteral("COM Port 開啟失敗"));

    m_poll = new QTimer(this);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, [this] { poll(); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // The port is read from its open on: what the terminal sends before the exchange starts is
    // no answer to it and is dropped, so it cannot be taken for the acknowledgement.
    m_poll->start();
    Timer1->start();
}

TFrmEDC::~TFrmEDC() { closeStationPort(CommPortDriver1); }

void TFrmEDC::Timer1Timer()
{
    Timer1->stop();
    Button1Click();
}

void TFrmEDC::Button1Click()
{
    Memo1->clear();
    if (CommPortDriver1->isOpen())
        CommPortDriver1->readAll();  // what came in since the last poll is from before the request
    bool ok = false;
    const qint64 amount = Edit1->text().trimmed().toLongLong(&ok);
    m_elapsed.start();
    m_exchange.start(EDC_Bank_No, ok ? amount : 0, Edit2->text(), posClock().now());
    Ed_Temp->setText(m_exchange.caption());
    refresh();
    if (m_exchange.done())
        finish();
    else
        m_poll->start();
}

void TFrmEDC::CommPortDriver1ReceivePacket(const QByteArray& packet)
{
    try {
        m_exchange.onPacket(packet);
    } catch (const std::exception&) {
        Msg_Box(QStringLiteral("System Error"));
    }
}

void TFrmEDC::poll()
{
    if (m_exchange.phase() == EdcExchange::Phase::Idle) {
        if (CommPortDriver1->isOpen())
            CommPortDriver1->readAll();  // before the exchange: dropped
        return;
    }
    // Bytes in packets of at most 256, a shorter one after 500 ms of waiting.
    const qint64 ms = m_elapsed.elapsed();
    if (CommPortDriver1->isOpen()) {
        for (const QByteArray& p : m_reader.feed(CommPortDriver1->readAll(), ms))
            CommPortDriver1ReceivePacket(p);
    }
    const QByteArray rest = m_reader.poll(ms);
    if (!rest.isEmpty())
        CommPortDriver1ReceivePacket(rest);
    m_exchange.onTick(posClock().now());
    refresh();
    if (m_exchange.done())
        finish();
}

void TFrmEDC::refresh()
{
    Label1->setText(m_exchange.status());
    const QString text = m_exchange.trace().join(QLatin1Char('\n'));
    if (Memo1->toPlainText() != text)
        Memo1->setPlainText(text);
}

void TFrmEDC::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_poll->stop();
    if (eECR_Response_Code == QLatin1String("0000")) {
        // Every approval is on record at once, the card number masked.
        try {
            Log_Err(QStringLiteral("刷卡機授權 %1 卡號 %2 授權碼 %3 金額 %4")
                        .arg(edc::layoutCaption(EDC_Bank_No), edc::maskCardNo(eCard_No.trimmed()),
                             eApproval_No.trimmed(), eTrans_Amount));
        } catch (const std::exception&) {
        }
    }
    // The closing ACK bytes leave before the port closes.
    if (CommPortDriver1->isOpen()) {
        CommPortDriver1->flush();
        if (CommPortDriver1->bytesToWrite() > 0)
            CommPortDriver1->waitForBytesWritten(1000);
    }
    closeStationPort(CommPortDriver1);
    accept();
}

void TFrmEDC::closeEvent(QCloseEvent* e)
{
    if (m_finished)
        e->accept();
    else
        e->ignore();  // the exchange decides when the window closes
}

void TFrmEDC::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape)
        return;  // no way out in the middle of a card payment
    QDialog::keyPressEvent(e);
}

void TFrmEDC::showForSale()
{
    const QString amount = FPos_Shet ? FPos_Shet->ED_Visa->text() : QString();
    const QString invoice = FPos_Shet ? FPos_Shet->Edit10->text() : QString();
    TFrmEDC w(amount, invoice, FPos_Shet);
    w.exec();
}

void TFrmEDC::install() { TFPOS_Rcv::EDC_Show_Hook = [] { showForSale(); }; }
