#pragma once
// The lines of a printed shift or day report, as they go into the first print queue: a text
// line is the command set's Prn_Init2 followed by the code page 950 text, queued with CR LF
// as its echo; an empty line is Prn_Init2 alone; a printer command is its bytes with an empty
// echo. Reports are 24 bytes wide.
#include "output/PrintQueue.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class ReportLines {
public:
    static constexpr int Width = 24;
    static inline const QByteArray LineEnd = QByteArrayLiteral("\r\n");

    explicit ReportLines(QByteArray init2) : m_init2(std::move(init2)) {}

    // A text line (converted to code page 950).
    void text(const QString& t);
    // A text line already in code page 950 bytes (built column by column).
    void encoded(const QByteArray& bytes);
    void empty();
    void command(const QByteArray& bytes);
    // A line of its own bytes and echo (the paper cut with the line end).
    void raw(const QByteArray& bytes, const QByteArray& echo);
    // 24 hyphens; 9 blanks and 15 hyphens.
    void dash();
    void shortDash();
    // blanks + caption + the amount right-aligned in 8 (never cut).
    void amount(int blanks, const QString& caption, const QString& amount);
    // blanks + caption + the count right-aligned in 5 + " 筆".
    void count(int blanks, const QString& caption, qint64 n);

    // Command set "1" resets the printer and chooses its paper sensor before a report.
    void start(const QString& cmdSet);
    // Ten blank lines, the paper cut with the line end and, for command set "1", the reset and
    // the buzzer commands.
    void finish(const QString& cmdSet, const QByteArray& cut);
    // " " + the moment as "yyyy/MM/dd HH:mm:ss" + "(印)".
    void printedAt(const QDateTime& now);

    const QList<PrintQueue::Line>& lines() const { return m_lines; }
    // Every line's bytes followed by its echo: what the printer receives.
    QByteArray printed() const;

    // The database error that ended the report; the lines before it are still printed.
    QString error;

private:
    QByteArray m_init2;
    QList<PrintQueue::Line> m_lines;
};

// Why the first print queue is never sent to a printer (no port, or invoices that go through
// the spooler), as told to the cashier; empty when its drain prints report lines.
QString reportQueueUndrained(int invPort, int invKind);
