#pragma once
// The daily product ranking: every product sold on a date (all registers, cashiers and
// shifts), best amount first, as one ESC/POS job 41 columns wide for a raw print.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct RankingRow {
    QString pdcNo, pdcName;
    qint64 qty = 0, amt = 0;
};

// The lines of LOC_MAST of the date grouped by product code and name (whole quantities and
// amounts, a non-number 0), largest amount first; equal amounts keep the product code order.
bool rankingRows(QSqlDatabase db, const QString& salDate, QList<RankingRow>* out, QString* error);

// The print job of the ranking.
QByteArray rankingJob(const QString& salDate, const QString& mchNo, const QDateTime& now,
                      const QList<RankingRow>& rows);
