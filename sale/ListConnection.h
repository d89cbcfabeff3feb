#pragma once
// The list connection of the order inquiry and the voucher page: a second connection to the
// station database, beside the data module's, that the lists are read through.
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QSqlQueryModel;

namespace ListConnection {

// Opens the connection under the given name with the station database settings; an open one
// is closed first. A failure throws std::runtime_error with the engine's message.
QSqlDatabase open(const QString& name);
// Closes the connection; it stays registered, since the models over it keep its driver.
void close(const QString& name);
// Closes and removes the connection, once no model over it is left.
void remove(const QString& name);
// Replaces the model's rows by the statement's (values bound); a failure throws.
void fill(QSqlQueryModel* model, QSqlDatabase db, const QString& sql, const QVariantList& binds);

}  // namespace ListConnection
