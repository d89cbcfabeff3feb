#pragma once
// The cup labels a stored sale is owed, a row per sale in the scratch table Label_Due: added when
// the sale's labels leave its due record for the label job, removed (flushed) once the job sent
// them to the label printer or filed them for its recovery. The start runs the rows a stop left.
#include <QJsonObject>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace LabelRows {

struct Row {
    qint64 id = 0;
    QJsonObject labels;  // DueParts::labelsPart
};

// Inside the caller's transaction; *id the new row's.
bool add(QSqlDatabase tmp, const QJsonObject& labels, qint64* id, QString* error);
// The row written again (flushed) before its labels go to the printer: a disk that refuses it
// would refuse the row's removal after them, and labels sent with their row left behind are sent
// again by the next start. Refused, the labels wait.
bool beforeSend(QSqlDatabase tmp, qint64 id, QString* error);
bool remove(QSqlDatabase tmp, qint64 id, QString* error);
bool list(QSqlDatabase tmp, QList<Row>* out, QString* error);

}  // namespace LabelRows
