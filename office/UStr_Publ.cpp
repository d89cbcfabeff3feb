#include "office/UStr_Publ.h"

#include <QComboBox>
#include <QFormLayout>

namespace {
const QStringList kBaud = {"br110",   "br300",   "br600",   "br1200",   "br2400",
                           "br4800",  "br9600",  "br14400", "br19200",  "br38400",
                           "br56000", "br57600", "br115200", "br128000", "br256000"};
const QStringList kData = {"db4", "db5", "db6", "db7", "db8"};
const QStringList kStop = {"sb1", "sb15", "sb2"};
const QStringList kParity = {"paNone", "paOdd", "paEven", "paMark", "paSpace"};

QStringList numbers(int last)
{
    QStringList l;
    for (int i = 0; i <= last; ++i)
        l << QString::number(i);
    return l;
}
}  // namespace

TFStr_Publ::TFStr_Publ(QWidget* parent) : QDialog(parent)
{
    setObjectName("FStr_Publ");
    setWindowTitle(QStringLiteral("發票機設定"));
    auto* f = new QFormLayout(this);
    auto mk = [this, f](QComboBox*& c, const char* name, const QString& caption, const QStringList& items) {
        c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        f->addRow(caption, c);
    };
    mk(ComboPortNum, "ComboPortNum", QStringLiteral("客顯器PORT"), numbers(9));
    mk(ComboBaudrate, "ComboBaudrate", QStringLiteral("客顯器速率"), kBaud);
    mk(ComboDatabits, "ComboDatabits", QStringLiteral("資料位元"), kData);
    mk(ComboStopbits, "ComboStopbits", QStringLiteral("停止位元"), kStop);
    mk(ComboParity, "ComboParity", QStringLiteral("同位檢查"), kParity);
    mk(ScanPortNum, "ScanPortNum", QStringLiteral("掃瞄器PORT"), numbers(4));
    mk(ScanBaudrate, "ScanBaudrate", QStringLiteral("掃瞄器速率"), kBaud);
    mk(ScanDatabits, "ScanDatabits", QStringLiteral("資料位元"), kData);
    mk(ScanStopbits, "ScanStopbits", QStringLiteral("停止位元"), kStop);
    mk(ScanParity, "ScanParity", QStringLiteral("同位檢查"), kParity);
}
