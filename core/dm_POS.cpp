#include "core/dm_POS.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/LogErr.h"
#include "core/SqlExec.h"
#include "core/StationDb.h"
#include "core/StationLink.h"
#include "platform/ShutdownSignals.h"
#include "platform/SilentRefusal.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <exception>
#include <stdexcept>

namespace {

bool defaultServerWait(const std::function<bool()>& attempt, int seconds)
{
    QDeadlineTimer deadline(qint64(seconds) * 1000);
    while (!deadline.hasExpired()) {
        QThread::msleep(300);
        if (attempt())
            return true;
    }
    return false;
}

}  // namespace

TDM::TDM(QObject* parent) : QObject(parent), serverWait(defaultServerWait)
{
    setObjectName("DM");
}

TDM::~TDM() { DataModuleDestroy(); }

QSqlDatabase TDM::Database1()
{
    Event_Link_Check();
    return m_closed || linkCheckRunning() ? QSqlDatabase() : QSqlDatabase::database(LOC, false);
}
QSqlDatabase TDM::Loc_Database() const { return QSqlDatabase::database(LocNO, false); }

bool TDM::createStation(const QString& target, const QString& user, const QString& password)
{
    // Built under a name of its own beside the station database and renamed into place only when
    // the creation script and the connect-time steps have all committed: a cut first start
    // leaves no station database, only the partial file, which the next start removes.
    const QString partial = partialDatabase(target);
    QFile::remove(partial);
    QString err;
    if (!StationDb::createEmpty(partial, user, password, &err)) {
        m_lastError = err;
        QFile::remove(partial);
        return false;
    }
    // A shutdown signal stops the creation where it is: the partial file stays under its own
    // name, and the next start removes it and builds the database again.
    if (ShutdownSignals::pending())
        return false;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", LOC);
        db.setDatabaseName(partial);
        db.setUserName(user);
        db.setPassword(password);
        db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
        bool endRequested = false;
        if (!db.open())
            err = db.lastError().text();
        else
            ok = StationDb::runStatements(LOC, StationDb::creationStatements(), &err) && !ShutdownSignals::pending()
                && Database1AfterConnect(&err, &endRequested);
        db.close();
    }
    QSqlDatabase::removeDatabase(LOC);
    if (ok && !StationDb::moveIntoPlace(partial, target, &err))
        ok = false;
    if (!ok && ShutdownSignals::pending())
        return false;
    if (!ok) {
        m_lastError = err;
        QFile::remove(partial);  // never leave a half-made station database behind
    }
    return ok;
}

QString TDM::partialDatabase(const QString& target) { return target + QStringLiteral(".creating"); }

bool TDM::connectStation()
{
    const StationDbConfig cfg = StationDbConfig::fromSettings();
    const QString target = cfg.connectString();

    if (!cfg.isServer() && !createLocal && !QFileInfo::exists(target)) {
        m_lastError = QStringLiteral("沒有站台資料庫: %1\r(pos-admin init 可建立)").arg(target);
        return false;
    }
    if (!cfg.isServer()) {
        // What a creation cut short left behind is removed; a database is built when none is there.
        QFile::remove(partialDatabase(target));
        if (!QFileInfo::exists(target) && !createStation(target, cfg.user, cfg.password))
            return false;
    }

    if (!QSqlDatabase::contains(LOC)) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", LOC);
        db.setDatabaseName(target);
        db.setUserName(cfg.user);
        db.setPassword(cfg.password);
        db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    }
    // An attempt is over when the connection opens or the server answers with a refusal (a
    // missing database, a wrong password): only a server that does not answer is waited for.
    bool opened = false;
    auto attempt = [this, &opened]() {
        QSqlDatabase db = Database1();
        opened = db.open();
        if (opened)
            return true;
        m_lastError = db.lastError().text();
        return !StationLink::isLostConnection(m_lastError);
    };
    bool answered = attempt();
    // A server that does not answer yet: wait for it, bounded.
    if (!answered && cfg.isServer() && serverWait && cfg.serverWaitSeconds > 0)
        answered = serverWait(attempt, cfg.serverWaitSeconds);
    if (opened) {
        StationLink::nextGeneration(LOC);
        return true;
    }
    if (answered && cfg.isServer() && StationDb::isMissingDatabase(m_lastError)) {
        if (createOnServer && createServerStation(target, cfg.user, cfg.password)) {
            StationLink::nextGeneration(LOC);
            return true;
        }
        if (!createOnServer)
            m_lastError = QStringLiteral("伺服器上沒有這個站台資料庫: %1\r(pos-admin init 可在伺服器上建立)\r\r%2")
                              .arg(target, m_lastError);
    }
    return false;
}

bool TDM::createServerStation(const QString& target, const QString& user, const QString& password)
{
    // A server database cannot be built under another name and renamed into place from here:
    // it is made at its place, and dropped again when the creation script or the connect-time
    // steps fail, so no half-made station database stays on the server.
    QString err;
    if (!StationDb::createEmpty(target, user, password, &err)) {
        m_lastError = err;
        return false;
    }
    // Its hundreds of statements commit one by one: with forced writes off while it is made
    // (a creation that fails is dropped), on again before the station stores anything.
    StationDb::setForcedWrites(target, user, password, false, &err);
    QSqlDatabase db = Database1();
    bool endRequested = false;
    bool ok = db.open();
    if (!ok)
        err = db.lastError().text();
    else
        ok = StationDb::runStatements(LOC, StationDb::creationStatements(), &err)
            && Database1AfterConnect(&err, &endRequested);
    if (ok) {
        db.close();
        ok = StationDb::setForcedWrites(target, user, password, true, &err) && db.open();
        if (!ok && err.isEmpty())
            err = db.lastError().text();
    }
    if (!ok) {
        db.close();
        QString dropError;
        StationDb::dropDatabase(target, user, password, &dropError);
        m_lastError = err;
    }
    return ok;
}

bool TDM::linkCheckRunning() const { return m_check && !m_check->ended(); }

bool TDM::serverLink() const
{
    StationDbConfig link;
    link.path = QSqlDatabase::database(LOC, false).databaseName();
    return link.isServer();
}

void TDM::Event_Link_Check()
{
    const bool checked = eventTurn() == m_checkedTurn;
    if (Event_Link_Lost() && !checked)
        throw std::runtime_error(StationLink::lostMessage().toStdString());
}

bool TDM::Event_Link_Lost()
{
    if (m_closed || Save_Busy == 1 || !inEventBody() || std::uncaught_exceptions() > 0)
        return false;
    const quint64 turn = eventTurn();
    if (turn == m_checkedTurn)
        return m_turnLost;
    m_checkedTurn = turn;
    m_turnLost = false;
    return serverLink() && checkLink() == Link::Silent;
}

bool TDM::Event_Link_Found_Lost() const { return m_turnLost && m_checkedTurn == eventTurn(); }

bool TDM::Database1_Ready() { return checkLink() == Link::Answers; }

TDM::Link TDM::checkLink()
{
    if (m_closed)
        return Link::Refused;
    m_checkedTurn = eventTurn();
    m_turnLost = false;
    const int seconds = StationDbConfig::fromSettings().linkCheckSeconds;
    const QDeadlineTimer deadline(qint64(seconds) * 1000);
    bool noted = false;
    auto note = [this, &noted] {
        if (serverNote)
            serverNote(StationLink::waitNote());
        noted = true;
    };
    // Waits for the check in slices, the note on the screen repainted at each, at most until
    // the deadline; true when the check has ended.
    auto waitFor = [&](StationLink::LinkCheck& check) {
        if (check.wait(int(qMin<qint64>(100, deadline.remainingTime()))))
            return true;
        for (int slice = 0; slice < 1000 && !deadline.hasExpired(); ++slice) {
            note();
            if (check.wait(int(qMin<qint64>(100, deadline.remainingTime()))))
                return true;
        }
        return check.ended();
    };
    auto ended = [this, &noted, &note](Link link) {
        // A reconnect that came through was waited for: the screen said so, as it does when the
        // server needs longer.
        if (!noted && m_check && m_check->reconnecting())
            note();
        if (m_check && m_check->outcome() == StationLink::LinkCheck::Reopened)
            StationLink::nextGeneration(LOC);
        if (m_check && m_check->reconnecting())
            ShutdownSignals::reassert();  // the client may have taken the signals at its attach
        m_check.reset();
        if (serverNote)
            serverNote(QString());
        return link;
    };
    auto lost = [this, seconds] {
        m_turnLost = true;
        m_lastError = QStringLiteral("資料庫伺服器 %1 秒內沒有回應").arg(seconds);
        if (serverNote)
            serverNote(QString());
        return Link::Silent;
    };
    // A check given up on before may still be at its connect (bounded by the connect time-out):
    // the connection is its until it ends.
    if (m_check) {
        if (!waitFor(*m_check))
            return lost();
        ended(Link::Answers);
    }
    m_check = StationLink::LinkCheck::start(QSqlDatabase::database(LOC, false), deadline);
    if (!waitFor(*m_check)) {
        m_check->giveUp();
        return lost();
    }
    const StationLink::LinkCheck::Outcome o = m_check->outcome();
    // The reopen's connect ran out its time-out with the bound: silent, also when this thread,
    // late on a busy machine, sees the check ended rather than the bound passed.
    if (o == StationLink::LinkCheck::Unanswered) {
        ended(Link::Silent);
        return lost();
    }
    if (o == StationLink::LinkCheck::Failed)
        m_lastError = m_check->error();
    return ended(o == StationLink::LinkCheck::Failed ? Link::Refused : Link::Answers);
}

bool TDM::Load(int* exitCode)
{
    bool connected = false;
    {
        const ShutdownSignals::Blocked blocked;
        connected = connectStation();
    }
    // The client library has taken the shutdown signals at its first attach: ours again.
    ShutdownSignals::reassert();
    // The start ends quietly at a shutdown signal: what failed after it is no fault to tell.
    auto ending = [exitCode] {
        if (!ShutdownSignals::pending() && !Station_Ending)
            return false;
        *exitCode = 0;
        return true;
    };
    if ((!connected || ShutdownSignals::pending()) && ending())
        return false;
    if (!connected) {
        Sys_Message(QStringLiteral("資料庫連線失敗 (LOC)\r\r%1").arg(m_lastError));
        *exitCode = 1;
        return false;
    }
    QString err;
    bool endRequested = false;
    const bool checked = Database1AfterConnect(&err, &endRequested);
    if (!checked && ending())
        return false;
    if (!checked) {
        m_lastError = err;
        const QString text = QStringLiteral("資料庫檢查失敗 (LOC)\r\r%1").arg(err);
        Sys_Message(text);
        try {
            Log_Err(text);
        } catch (const std::exception&) {
            // the message box has told the operator; the start ends either way
        }
        *exitCode = 1;
        return false;
    }
    if (endRequested) {
        *exitCode = 0;
        return false;
    }
    DataModuleCreate();
    return true;
}

void TDM::DataModuleCreate()
{
    // The number table must be there; a missing one is told and the start goes on.
    QList<QSqlRecord> rows;
    QString error;
    if (!readRows(Database1(), QStringLiteral("SELECT COUNT(*) FROM LOC_NO"), {}, &rows, &error))
        Sys_Message(error);
}

void TDM::DataModuleDestroy()
{
    // A link check given up on ends soon (its ping returns at once, its connect at the
    // connect time-out); one that still has the station connection keeps it: the process ends.
    const bool checking = m_check && !m_check->wait(3000);
    if (!checking)
        m_check.reset();
    for (const char* name : {LOC, LocNO, TMP}) {
        if (checking && qstrcmp(name, LOC) == 0)
            continue;
        if (QSqlDatabase::contains(name)) {
            {
                QSqlDatabase db = QSqlDatabase::database(name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
}

TDM::LoginNames TDM::QLoc_LoginCalcFields(const QString& classNo, const QString& manCode)
{
    LoginNames r;
    QSqlQuery w(Database1());
    w.prepare("SELECT WRK_NAME FROM LOC_WRK WHERE WRK_NO = ? ORDER BY WRK_NO");
    w.addBindValue(classNo);
    if (w.exec() && w.next())
        r.Class_Name = w.value(0).toString();
    QSqlQuery p(Database1());
    p.prepare("SELECT CNAME FROM LOC_PERS WHERE LAB_NO = ? ORDER BY LAB_NO");
    p.addBindValue(manCode);
    if (p.exec() && p.next())
        r.Man_Name = p.value(0).toString();
    return r;
}
