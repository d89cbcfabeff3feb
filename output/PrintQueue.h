#pragma once
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The two print queues: scratch tables of lines that the sale screen's drains send to the
// invoice printers. A line is its text (at most 50 bytes, code page 950 or printer commands)
// and Cmd_Echo (at most five bytes sent right after it). Both are stored as bytes, since a
// printer command such as 1B 70 30 32 FA is no text.
namespace PrintQueue {

inline constexpr const char* First = "Prn_Data";   // first invoice printer
inline constexpr const char* Three = "Prn_Data3";  // three-part invoice printer

struct Line {
    QByteArray text;
    QByteArray echo;
    bool operator==(const Line&) const = default;
};

struct Row {
    qint64 id = 0;
    QByteArray text;
    QByteArray echo;
};

// The widths of a queue line: longer values are cut, never splitting a double-byte character.
inline constexpr int TextBytes = 50;
inline constexpr int EchoBytes = 5;

// Appends one line with id = the last id + 1, or 0 when the queue is empty. false + *error
// when the table cannot be read or written.
bool append(QSqlDatabase db, const QString& table, const QByteArray& text, const QByteArray& echo,
            QString* error = nullptr);
// Appends every line in one transaction: all of them or none.
bool appendAll(QSqlDatabase db, const QString& table, const QList<Line>& lines, QString* error = nullptr);
// Appends every line inside the transaction the caller has open on db (SQLite does not nest
// them): the caller's commit or rollback decides for these lines and its other writes together.
bool appendInTransaction(QSqlDatabase db, const QString& table, const QList<Line>& lines, QString* error = nullptr);
// The lines in id order.
QList<Row> rows(QSqlDatabase db, const QString& table, QString* error = nullptr);
// The first line in id order; nullopt when the queue is empty or cannot be read (*error set).
std::optional<Row> head(QSqlDatabase db, const QString& table, QString* error = nullptr);
bool remove(QSqlDatabase db, const QString& table, qint64 id, QString* error = nullptr);

}  // namespace PrintQueue
