#include "tests/sale/ShetFixture.h"

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "office/UStr_Publ.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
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
    TFPos_Shet::Inv_Prin_App_Hook = nullptr;
    StationFixture::TearDown();
}

TFPos_Shet* ShetFixture::create()
{
    w = new TFPos_Shet();
    FPos_Shet = w;
    return w;
}

void ShetFixture::param(const QString& code, const QString& value)
{
    exec(QStringLiteral("UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, '', '') "
                        "MATCHING (ID_NO)"),
         {code, value});
}

QString ShetFixture::panel(int i) const { return w->StatusBar1->panel(i); }

PtyPair::PtyPair(const QString& folder)
{
    m_a = folder + QStringLiteral("/ttyA");
    m_b = folder + QStringLiteral("/ttyB");
    m_socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + m_a,
                                            QStringLiteral("pty,raw,echo=0,link=") + m_b});
    if (!m_socat.waitForStarted(3000))
        return;
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (QFileInfo::exists(m_a) && QFileInfo::exists(m_b)) {
            m_portB = new QSerialPort;
            m_portB->setPortName(m_b);
            m_ok = m_portB->open(QIODevice::ReadWrite);
            return;
        }
        QThread::msleep(20);
    }
}

PtyPair::~PtyPair()
{
    delete m_portB;
    m_socat.kill();
    m_socat.waitForFinished(3000);
}

QByteArray PtyPair::readB(int expectBytes, int timeoutMs)
{
    QByteArray got;
    if (!m_portB)
        return got;
    got = m_portB->readAll();
    const QDeadlineTimer deadline(timeoutMs);
    while (got.size() < expectBytes && !deadline.hasExpired()) {
        if (m_portB->waitForReadyRead(50))
            got += m_portB->readAll();
    }
    return got;
}

bool PtyPair::writeB(const QByteArray& bytes)
{
    if (!m_portB || m_portB->write(bytes) != bytes.size())
        return false;
    return m_portB->waitForBytesWritten(1000) || m_portB->bytesToWrite() == 0;
}
