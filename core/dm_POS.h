#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>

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

    // Loading: connect "LOC" (a missing local database file is first created from the
    // creation script), run the after-connect schema step, then DataModuleCreate.
    // Returns false when the program must end; *exitCode then says how (0: asked to end).
    bool Load(int* exitCode);

    // The after-connect schema check and migration. false + *error ends the start; sets
    // *endRequested when the version rule asks the program to end after the check.
    bool Database1AfterConnect(QString* error, bool* endRequested);
    void DataModuleCreate();
    void DataModuleDestroy();

    QSqlDatabase Database1() const;
    QSqlDatabase Loc_Database() const;

    // The calculated fields of the sign-on log for one row: the shift and employee names.
    struct LoginNames {
        QString Man_Name;
        QString Class_Name;
    };
    LoginNames QLoc_LoginCalcFields(const QString& classNo, const QString& manCode);

    // The bounded wait while the database server does not answer: calls attempt() until it
    // returns true or the time is up. The program installs the server-wait window here.
    std::function<bool(const std::function<bool()>& attempt, int seconds)> serverWait;

    // The engine's message of the last failed connect or schema step.
    QString lastError() const { return m_lastError; }

private:
    bool connectStation();
    QString m_lastError;
};

inline TDM* DM = nullptr;
