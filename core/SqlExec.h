#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Prepares a statement, binds the values in order and runs it; on failure *error gets the
// engine's message. User values always travel as bound parameters, never in the SQL text.
bool execBound(QSqlQuery& q, const QString& sql, const QVariantList& binds, QString* error = nullptr);
