#include "core/LogErr.h"

#include "core/Globals.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <stdexcept>

void Log_Err(const QString& text)
{
    // After the shutdown line every statement is refused and a window the signal ended returns
    // as cancelled: what fails from there on is the end itself, not an error to record.
    if (Station_Ending)
        return;
    QFile f(ProgramFolder::path("ErrMessage.TXT"));
    if (!f.open(QIODevice::Append | QIODevice::Text))
        throw std::runtime_error("ErrMessage.TXT: " + f.errorString().toStdString());
    const QString line = QStringLiteral("<%1>%2\n")
                             .arg(posClock().now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), text);
    const QByteArray bytes = line.toUtf8();
    const bool ok = f.write(bytes) == bytes.size();
    f.close();
    if (!ok)
        throw std::runtime_error("ErrMessage.TXT: write failed");
}
