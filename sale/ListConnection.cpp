#include "sale/ListConnection.h"

#include "core/SqlExec.h"
#include "core/StationDb.h"
#include "core/StationLink.h"
#include "core/dm_POS.h"
#include "sale/ListRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSet>

#include <stdexcept>

namespace ListConnection {

namespace {

// The connections whose attachment a key has let go of (letGoIfLost): let go of once only, as
// what is left of the attachment must not be cancelled again; closing them forgets them.
QSet<QString>& letGone()
{
    static QSet<QString> names;
    return names;
}

void letGoOnce(const QString& name)
{
    if (!letGone().contains(name)) {
        StationLink::letGo(QSqlDatabase::database(name, false));
        letGone().insert(name);
    }
}

void close(const QString& name)
{
    if (QSqlDatabase::contains(name))
        QSqlDatabase::database(name, false).close();
    letGone().remove(name);
}

}  // namespace

QSqlDatabase open(const QString& name)
{
    // The lists reach the server as the data module's connection does: after its link check.
    if (DM)
        DM->Event_Link_Check();
    close(name);
    const StationDbConfig cfg = StationDbConfig::fromSettings();
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    db.setDatabaseName(cfg.connectString());
    db.setUserName(cfg.user);
    db.setPassword(cfg.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open())
        throw std::runtime_error(db.lastError().text().toStdString());
    return db;
}

void remove(const QString& name)
{
    if (!QSqlDatabase::contains(name))
        return;
    close(name);
    QSqlDatabase::removeDatabase(name);
}

namespace {

// Each list runs in a transaction of its own, started for the statement, so it sees what the
// data module's connection has committed up to then.
template <typename Model>
QSqlQuery run(Model* model, QSqlDatabase db, const QString& sql, const QVariantList& binds)
{
    if (DM)
        DM->Event_Link_Check();
    QSqlQuery q(db);
    QString error;
    if (!execBound(q, sql, binds, &error)) {
        model->clear();
        throw std::runtime_error(error.toStdString());
    }
    return q;
}

}  // namespace

void fill(QSqlQueryModel* model, QSqlDatabase db, const QString& sql, const QVariantList& binds)
{
    model->setQuery(run(model, db, sql, binds));
    while (model->canFetchMore())
        model->fetchMore();
}

void fill(ListRows* list, QSqlDatabase db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = run(list, db, sql, binds);
    list->take(q);
}

bool end(const QString& name, const QList<QSqlQueryModel*>& models, End how)
{
    const bool known = QSqlDatabase::contains(name);
    const bool open = known && QSqlDatabase::database(name, false).isOpen();
    bool held = false;  // a model still holds a result, whose end goes over the link
    for (const QSqlQueryModel* m : models)
        held = held || (m && m->columnCount() > 0);
    // A connection a refill closed (its new open refused over a silent link) is asked too: the
    // window's end tells the lost link whatever became of its connection.
    const bool lost = (known || held) && DM && DM->Event_Link_Lost();
    if (lost && open)
        letGoOnce(name);
    for (QSqlQueryModel* m : models)
        if (m)
            m->clear();
    if (how == End::Remove)
        remove(name);
    else
        close(name);
    return lost;
}

void letGoIfLost(const QString& name)
{
    if (DM && DM->Event_Link_Found_Lost() && QSqlDatabase::contains(name)
        && QSqlDatabase::database(name, false).isOpen())
        letGoOnce(name);
}

void tellLost() { throw std::runtime_error(StationLink::lostMessage().toStdString()); }

}  // namespace ListConnection
