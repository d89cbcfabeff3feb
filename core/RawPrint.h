#pragma once
#include <QByteArray>
#include <QString>

#include <stdexcept>

// Raw printing: a byte string (ESC/POS commands and code page 950 text) sent unchanged as one
// document to a printer chosen by name. Every caller names the document "123".

// The spooler refused a step of the job; also the base of the printer-name error.
class ERAWPrintError : public std::runtime_error {
public:
    explicit ERAWPrintError(const QString& message, const QString& detail = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail)
    {
    }
    // The text shown to the cashier.
    QString message() const { return m_message; }
    // The spooler's own reason, for the error log; may be empty.
    QString detail() const { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};

// There is no default printer, or the named printer cannot be opened.
class ERAWPrintErrorPrinterName : public ERAWPrintError {
public:
    using ERAWPrintError::ERAWPrintError;
};

// Sends data as one raw document. An empty printer name means the default printer.
// Throws ERAWPrintErrorPrinterName ("無預設印表機." or "所選擇的 \"<name>\" 印表機無法使用.")
// or ERAWPrintError ("列印 \"<document>\" 文件發生錯誤.").
void Prn_Raw(const QString& printer, const QString& document, const QByteArray& data);

// The default printer's name, or empty when there is none.
QString Get_DefPrinter();

// The position (as text, from 0) of the first installed printer whose name without leading and
// trailing blanks equals printer without them (letter case counts), or an empty text.
QString Find_PrnIndex(const QString& printer);

// For printing after a committed save: prints like Prn_Raw, but a failure is shown to the
// cashier with its message and written to the error log instead of being thrown, so that the
// rest of the save still runs. Returns whether the job was handed to the printer.
bool Prn_Raw_Report(const QString& printer, const QString& document, const QByteArray& data);
