#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

#include "core/SaleNumbers.h"

namespace StationLink {
class LinkCheck;
}

// The data module: owns the station database connection "LOC" (Database1), the shared
// sale-number connection "LocNO" (Loc_Database, connected only for one request) and the
// scratch tables' connection. Every window reaches the database through it.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    static constexpr const char* LOC = "LOC";
    static constexpr const char* LocNO = "LocNO";
    // The scratch tables (SQLite, one file in the station's scratch folder).
    static constexpr const char* TMP = "TMP";

    // Loading: connect "LOC" (a missing local database file is first created from the
    // creation script), run the after-connect schema step, then DataModuleCreate.
    // Returns false when the program must end; *exitCode then says how (0: asked to end).
    bool Load(int* exitCode);

    // The after-connect schema check and migration. false + *error ends the start; sets
    // *endRequested when the version rule asks the program to end after the check.
    bool Database1AfterConnect(QString* error, bool* endRequested);
    // Step 3 of the check: the early tables and pairs, GPROMOTION, LOC_CHG and the widenings.
    bool NewTable_Create(QString* error);
    // Adds a DOUBLE PRECISION column set to 0 when missing; false (nothing shown) on any error.
    bool Add_DoubleField(const QString& table, const QString& column);
    void DataModuleCreate();
    void DataModuleDestroy();
    // The end of the program outside its own close (a system signal): from here on the
    // connections are not handed out (Database1 and Tmp_Database give invalid ones, so every
    // later statement fails); DataModuleDestroy releases them.
    void Refuse_Statements() { m_closed = true; }
    bool closed() const { return m_closed; }

    // The station connection; over a server link it first runs the event's link check
    // (Event_Link_Check).
    QSqlDatabase Database1();
    QSqlDatabase Loc_Database() const;

    // Checked before an action that needs the station database: when its server no longer
    // answers, the connection is opened again (the statements kept on it are prepared again at
    // their next use, see StationLink::generation). false + lastError() while the server still
    // does not answer; serverNote tells the screen that the station waits for it meanwhile.
    // The check runs on a thread of its own and is waited for at most the link-check bound
    // ([Database] LinkCheckSeconds): past it the link counts as lost, and the old attachment is
    // never used over the link nor detached on this thread again. While a check given up on
    // still runs, Database1() gives an invalid connection.
    bool Database1_Ready();
    std::function<void(const QString& note)> serverNote;
    // The same check once for the event under way (a key, a button, a timer: a body of
    // runEvent), over a server link: asked by Database1(), so before the event's first statement
    // on the station database, and again once a nested event (a key of a window the event
    // opened) has run; a routine that changes the open sale or the station before its first
    // statement asks for it first. A link that stays silent past the bound ends the event with
    // StationLink::lostMessage() before anything of it goes over the link; a server that refuses
    // at once is left to the statement, which fails and is told as before. Not run with the
    // station database on the station itself, outside an event, while a save runs (the settle
    // checks at its start, and the save's steps tell a lost link in their own words), nor while
    // an error unwinds.
    void Event_Link_Check();
    // The same check, telling nothing, for what is done whatever the link does (a window's close
    // lets go of its own connection): true when the event's check found the link silent past the
    // bound, also when it ran earlier in this event turn.
    bool Event_Link_Lost();
    // Whether the event's check has found the link silent past the bound in this event turn,
    // without checking again: a key that ends by an error lets go of what it holds on that link.
    bool Event_Link_Found_Lost() const;

    // pos-admin init: a station database missing on its server is created there (with the
    // station's user) instead of being told.
    bool createOnServer = false;
    // A missing local database file is created (the station's first start); the pos-admin
    // commands other than init switch this off, and a missing file is then told.
    bool createLocal = true;

    // The calculated fields of the sign-on log for one row: the shift and employee names.
    struct LoginNames {
        QString Man_Name;
        QString Class_Name;
    };
    LoginNames QLoc_LoginCalcFields(const QString& classNo, const QString& manCode);

    // The bounded wait while the database server does not answer: calls attempt() until it
    // returns true or the time is up. The program installs the server-wait window here.
    std::function<bool(const std::function<bool()>& attempt, int seconds)> serverWait;

    // --- Scratch tables. Each NewTable_ method drops the table when present (except DisRol and
    // Pdc_Type, which are only created when missing) and creates it empty with its layout.
    // false + lastError() when the scratch file cannot be opened or written.
    QSqlDatabase Tmp_Database();
    bool NewTable_Prn_Data();
    bool NewTable_Prn_Data3();
    bool NewTable_Pos_Data();
    bool NewTable_Pos_Data1();
    bool NewTable_Ord_Data();
    bool NewTable_Ord_Main();
    bool NewTable_Ord_Mast();
    bool NewTable_Bar_Prin();
    bool NewTable_pdc_Type();
    bool NewTable_DisRol();
    bool NewTable_KeyMap_Sub();
    bool NewTable_VipInqu_Sub();
    bool NewTable_LIM_Data();
    bool NewTable_MMS_Data();
    bool NewTable_MMS_Data1();
    bool NewTable_Inv_Prin();
    // The start-up rule of the sale screen's creation: every NewTable_ call in its order, the
    // held orders kept while they hold an order, DisRol and Pdc_Type only when missing.
    bool NewTable_StartUp();

    // --- Day sale numbers. Card_Show returns the five-digit sequence in *seq (mode 1 takes it,
    // mode 0 previews it) and puts the shared number through args.view. false + lastError()
    // on a database error, or when the day's sequence is used up (the cashier is told).
    bool Card_Show(const QString& date, int mode, QString* seq, const SaleNumberArgs& args);
    // The shared counter on "LocNO" (Card_Show_Pub) or on the station's own database
    // (Card_Show_Loc): *pubNo gets the number with at least four digits.
    bool Card_Show_Pub(const QString& date, int mode, QString* pubNo, int reset);
    bool Card_Show_Loc(const QString& date, int mode, QString* pubNo, int reset);

    // The engine's message of the last failed connect or schema step.
    QString lastError() const { return m_lastError; }

    // The file a new station database is built in before it is renamed to its place.
    static QString partialDatabase(const QString& target);

private:
    bool connectStation();
    bool createStation(const QString& target, const QString& user, const QString& password);
    bool createServerStation(const QString& target, const QString& user, const QString& password);
    bool linkCheckRunning() const;
    // What the check found: the server answers (on the old connection or a new one), refuses
    // at once (the engine's message in lastError()), or stays silent past the bound.
    enum class Link { Answers, Refused, Silent };
    Link checkLink();
    // The station database is on a server (not a file of the station itself).
    bool serverLink() const;
    QString m_lastError;
    bool m_closed = false;
    std::shared_ptr<StationLink::LinkCheck> m_check;  // the last link check, while it runs
    quint64 m_checkedTurn = 0;                        // the event turn the link was last checked in
    bool m_turnLost = false;                          // that check found the link silent
};

inline TDM* DM = nullptr;
