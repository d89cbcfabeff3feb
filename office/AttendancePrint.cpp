/*
 * Prints a list of text lines on a named printer, or into a PDF when the spooler maps that name to
 * a file. The name is checked against the spooler's list before anything is opened. On failure
 * print returns false and fills *error, which must not be null; on success it leaves *error
 * untouched.
 */
#include "office/AttendancePrint.h"

#include "platform/RawPrinter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace AttendancePrint {

// An empty string means not found, since "0" is a valid position.
QString printerIndex(const QString& name)
{
    const int i = rawSpooler().printers().indexOf(name.trimmed());
    return i < 0 ? QString() : QString::number(i);
}

bool print(const QString& printer, const QStringList& lines, QString* error)
{
    const QString name = printer.trimmed();
    if (name.isEmpty() || printerIndex(name).isEmpty()) {
        *error = QStringLiteral("印表機<") + name + QStringLiteral(">不存在, 無法列印..\r\r請按 [Enter] 鍵繼續.");
        return false;
    }
    QPrinter p(QPrinter::HighResolution);
    const QString file = StationSpooler::filePrinterPath(name);
    if (!file.isEmpty()) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(file);
    } else {
        p.setPrinterName(name);
    }
    p.setDocName(QStringLiteral("出勤明細表"));
    QPainter painter;
    if (!painter.begin(&p)) {
        *error = QStringLiteral("Error...");
        return false;
    }
    QFont title(QStringLiteral("Noto Sans Mono CJK TC"), 19);
    QFont body(QStringLiteral("Noto Sans Mono CJK TC"), 14);
    title.setStyleHint(QFont::TypeWriter);
    body.setStyleHint(QFont::TypeWriter);
    const QRect page = painter.viewport();
    int y = 0;
    for (int i = 0; i < lines.size(); ++i) {
        painter.setFont(i == 0 ? title : body);
        // Measured against the printer, so heights are in the same units as the page.
        const QFontMetrics fm(painter.font(), &p);
        if (y + fm.height() > page.height()) {
            p.newPage();
            y = 0;
        }
        // drawText takes the baseline: with ascent 80, descent 20 and no leading, lines land at
        // 80, 180 and 280.
        y += fm.ascent();
        painter.drawText(0, y, lines[i]);
        y += fm.descent() + fm.leading();
    }
    if (!painter.end()) {
        *error = QStringLiteral("Error...");
        return false;
    }
    return true;
}

}  // namespace AttendancePrint
