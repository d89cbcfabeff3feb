#include "core/RawPrint.h"

#include "core/Dialogs.h"
#include "core/LogErr.h"
#include "platform/RawPrinter.h"

void Prn_Raw(const QString& printer, const QString& document, const QByteArray& data)
{
    QString name = printer;
    if (name.isEmpty()) {
        name = Get_DefPrinter();
        if (name.isEmpty())
            throw ERAWPrintErrorPrinterName(QStringLiteral("無預設印表機."));
    }
    QString detail;
    switch (rawSpooler().printRaw(name, document, data, &detail)) {
    case IRawSpooler::Status::Ok:
        return;
    case IRawSpooler::Status::CannotOpen:
        throw ERAWPrintErrorPrinterName(QStringLiteral("所選擇的 \"%1\" 印表機無法使用.").arg(name), detail);
    case IRawSpooler::Status::JobFailed:
        break;
    }
    throw ERAWPrintError(QStringLiteral("列印 \"%1\" 文件發生錯誤.").arg(document), detail);
}

QString Get_DefPrinter() { return rawSpooler().defaultPrinter(); }

QString Find_PrnIndex(const QString& printer)
{
    const QString wanted = printer.trimmed();
    const QStringList names = rawSpooler().printers();
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).trimmed() == wanted)
            return QString::number(i);
    }
    return {};
}

bool Prn_Raw_Report(const QString& printer, const QString& document, const QByteArray& data)
{
    try {
        Prn_Raw(printer, document, data);
        return true;
    } catch (const ERAWPrintError& e) {
        // The save is committed: the cashier learns of the failure, the log keeps the reason,
        // and the caller goes on with the remaining steps.
        try {
            Log_Err(e.detail().isEmpty() ? e.message() : QStringLiteral("%1 (%2)").arg(e.message(), e.detail()));
        } catch (const std::exception&) {
            // A log that cannot be written must not stop the cashier from being told.
        }
        Msg_Box(e.message());
        return false;
    }
}
