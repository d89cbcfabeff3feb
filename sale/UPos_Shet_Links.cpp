// The sale screen's links to services of the data module, the global routines and other
// windows (see ShetLinks.h).
#include "sale/ShetLinks.h"

#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/dm_POS.h"
#include "sale/UPos_Shet.h"

#include <QHostAddress>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace ShetLinks {

bool scratchStartUp(QString*)
{
    return true;  // the data module recreates its scratch tables itself until it offers the rule
}

bool emptyScratch(const QString&, QString*)
{
    return true;
}

bool previewSaleNo(TFPos_Shet*, const QString& date, QString* seq, QString* error)
{
    // The day counter LOC_NO under "POS" + the date's digits; the preview writes nothing.
    QString key = QStringLiteral("POS");
    for (const QChar c : date)
        if (c.isDigit())
            key += c;
    QSqlQuery q(DM->Database1());
    q.prepare(QStringLiteral("SELECT DATA FROM LOC_NO WHERE KEYID = ?"));
    q.addBindValue(key);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    int last = 0;
    if (q.next()) {
        bool ok = false;
        last = q.value(0).toString().trimmed().toInt(&ok);
        if (!ok)
            last = 0;
    }
    *seq = QStringLiteral("%1").arg(last + 1, 5, 10, QChar('0'));
    return true;
}

QString nextInvoiceNo(const QString& mchNo, const QString& invSwitch)
{
    try {
        return Get_InvNo(mchNo, invSwitch);
    } catch (const std::runtime_error& e) {
        Msg_Box(QStringLiteral("發票號碼讀取失敗: ") + QString::fromUtf8(e.what()));
        return QStringLiteral("error");
    }
}

bool stationAddress(QString* address, QString* message)
{
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
            *address = a.toString();
            return true;
        }
    }
    *message = QStringLiteral("無法取得本機網路位址, 以單機作業.");
    return false;
}

bool connectPubNo(TFPos_Shet*, const QString&)
{
    return false;
}

void invoiceSetup() {}

void getVip(TFPos_Shet*) {}

}  // namespace ShetLinks
