#include "core/LogErr.h"

#include "core/Globals.h"
#include "core/WholeFile.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

#include <stdexcept>

void Log_Err(const QString& text)
{
    // After the shutdown line every statement is refused and a window the signal ended returns
    // as cancelled: what fails from there on is the end itself, not an error to record.
    if (Station_Ending)
        return;
    const QString line = QStringLiteral("<%1>%2\n")
                             .arg(posClock().now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), text);
    // Through to the disk: a line the disk refused is not taken for one that was written.
    QString error;
    if (!WholeFile::append(ProgramFolder::path("ErrMessage.TXT"), line.toUtf8(), &error))
        throw std::runtime_error(error.toStdString());
}
