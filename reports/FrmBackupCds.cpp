/*
 * Copies one business date's rows from the station database to files, showing each table as it
 * goes. The one-shot timer and the button both lead to SpeedButton1Click, which reads the whole
 * day first, drops its connection, then writes file after file. Errors travel as exceptions to
 * runEvent, whose result tells Timer1Timer whether to close the window.
 */
#include "reports/FrmBackupCds.h"

#include "core/ClientDataSet.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "platform/Clock.h"
#include "platform/SilentRefusal.h"
#include "reports/DayBackup.h"
#include "sale/ListConnection.h"
#include "sale/UPos_Shet.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <stdexcept>

namespace {

const QString kConnection = QStringLiteral("SQLCon_Loc");

}  // namespace

TFormDataCSD::TFormDataCSD(QWidget* parent) : QDialog(parent), m_last(new ClientDataSet)
{
    setObjectName("FormDataCSD");
    setWindowTitle(QStringLiteral("日資料被份"));
    setFixedSize(560, 400);

    SpeedButton1 = new QPushButton(QStringLiteral("open"), this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setGeometry(8, 8, 90, 30);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setGeometry(8, 46, 544, 110);
    m_model = new ClientDataSetModel(m_last, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(m_model);
    DBGrid1->setGeometry(8, 164, 544, 228);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { runEvent([this] { SpeedButton1Click(); }); });

    // Without a sale screen the date comes from Sign_Date.
    salDate = FPos_Shet ? FPos_Shet->Edit1->text() : Sign_Date;
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

TFormDataCSD::~TFormDataCSD()
{
    // The model reads m_last and, as a child of the dialog, would otherwise be deleted only after
    // it, so it goes first.
    delete m_model;
    m_model = nullptr;
    delete m_last;
}

void TFormDataCSD::Timer1Timer()
{
    Timer1->stop();
    // A failed backup has been told; the window stays for the cashier to close.
    if (runEvent([this] { SpeedButton1Click(); }))
        close();
}

void TFormDataCSD::SpeedButton1Click()
{
    Memo1->clear();
    // The station's own connection settings, on a connection of the backup's own, so its
    // snapshot is apart from the sale screen's work on the data module's connection.
    struct Connection {
        QSqlDatabase db = ListConnection::open(kConnection);
        ~Connection()
        {
            // Qt wants no handle left on a connection when it is removed, so db is emptied first;
            // this destructor also runs when readDay throws.
            db = QSqlDatabase();
            ListConnection::remove(kConnection);
        }
    };
    QList<DayBackup::Table> day;
    {
        Connection c;
        day = DayBackup::readDay(c.db, salDate);
    }

    const QString dir = DayBackup::folder();
    if (!QDir(dir).exists() && !QDir().mkpath(dir))
        Sys_Message(QStringLiteral("backup Directory creation failed with error "));

    // Files are named by the clock's date while the rows are those of salDate, so after midnight
    // the two can differ.
    const QDate today = posClock().now().date();
    // The first file that fails ends the loop by exception; the tables before it are already
    // written.
    for (DayBackup::Table& t : day) {
        Memo1->appendPlainText(QStringLiteral("Backup...") + t.name);
        *m_last = t.rows;
        m_model->reload();
        QString error;
        if (!DayBackup::writeFile(QDir(dir).filePath(DayBackup::fileName(today, t.name)), t.rows, &error))
            throw std::runtime_error(error.toStdString());
    }
}
