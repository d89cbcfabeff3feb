/*
 * Shows the maintenance menu above a read-only grid of one day's sign-ons. Button clicks and digit
 * keys both end in Menu_Key, so the supervisor check there and in checkCompanion holds for either
 * way in. The constructor settles m_date first and then calls Open_Log, which queries by that date
 * and refills the model behind the grid. Leaving the menu goes through reject().
 */
#include "office/ini_Stup.h"

#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/dm_POS.h"
#include "core/SqlExec.h"
#include "core/ui/wwDBGridEx.h"
#include "office/CompanionNames.h"
#include "office/UStr_Publ.h"
#include "platform/Clock.h"
#include "platform/Companions.h"
#include "platform/SilentRefusal.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <memory>

TFIni_Stup::TFIni_Stup(QWidget* parent, const QString& businessDate) : QDialog(parent)
{
    setObjectName("FIni_Stup");
    setWindowTitle(QStringLiteral("FIni_Stup"));
    // With CustomizeWindowHint and just the title hint set, the title bar has no close button, so
    // the user leaves by the menu's own keys and buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(615, 419);
    auto* root = new QVBoxLayout(this);
    auto* menu = new QGridLayout;
    // Adds one menu row: a small key button and its caption. The flag shown hides the caption
    // alone; the button is still created and connected.
    const auto item = [this, menu](int row, const char* key, const QString& caption, bool shown = true) {
        auto* b = new QPushButton(QString::fromLatin1(key), this);
        b->setObjectName(QStringLiteral("Btn_%1").arg(QString::fromLatin1(key)));
        // Push buttons in a dialog are auto-default, so without this Enter would press one of
        // them.
        b->setAutoDefault(false);
        b->setFixedWidth(40);
        auto* l = new QLabel(caption, this);
        l->setObjectName(QStringLiteral("Lab_%1").arg(QString::fromLatin1(key)));
        l->setVisible(shown);
        menu->addWidget(b, row, 1);
        menu->addWidget(l, row, 2);
        // The key is captured as its own QString, because the parameters of item are gone by the
        // time of the click.
        connect(b, &QPushButton::clicked, this, [this, k = QString::fromLatin1(key)] { runEvent([&] { Menu_Key(k); }); });
    };
    item(0, "9", QStringLiteral("9.後台資料--->前台(收銀)資料.."));
    item(1, "7", QStringLiteral("7.前台(收銀)資料.--->後台資料.."));
    item(2, "6", QStringLiteral("6.發票機.............設定"));
    item(3, "4", QStringLiteral("4.鍵盤位置.........設定"), false);
    item(4, "0", QStringLiteral("0.結束"));
    auto* note = new QLabel(QStringLiteral("班別為* 既開錢櫃 P為印表"), this);
    menu->addWidget(note, 5, 2);
    auto* close = new QPushButton(QStringLiteral("0.結束"), this);
    close->setObjectName("Btn_End");
    close->setAutoDefault(false);
    close->setStyleSheet(QStringLiteral("background-color: #3c3; font-weight: bold;"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    menu->addWidget(close, 0, 0, 5, 1);
    root->addLayout(menu);

    // The seven headers must keep the order in which Open_Log builds its cells.
    model = new QStandardItemModel(0, 7, this);
    model->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("進入時間"), QStringLiteral("離線時間"),
                                      QStringLiteral("員工代號"), QStringLiteral("員工名稱"), QStringLiteral("班別"),
                                      QStringLiteral("班別名稱")});
    wwDBGridEx1 = new TwwDBGridEx(this);
    wwDBGridEx1->setObjectName("wwDBGridEx1");
    wwDBGridEx1->setModel(model);
    wwDBGridEx1->setTwoColor(true);
    wwDBGridEx1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without focus the grid takes no key presses, so the digits reach the dialog's keyPressEvent.
    wwDBGridEx1->setFocusPolicy(Qt::NoFocus);
    root->addWidget(wwDBGridEx1, 1);

    // The business date of the start screen; its empty mask means today.
    const QString shown = businessDate.trimmed();
    // Trimming the empty mask "   /  /  " leaves "/  /", which is why that text is tested. A
    // filled-in date is kept untrimmed, as it goes into the SAL_DATE comparison.
    m_date = shown.isEmpty() || shown == QLatin1String("/  /")
                 ? Date_Roc(posClock().now().toString(QStringLiteral("yyyy/MM/dd")))
                 : businessDate;
    runEvent([this] { Open_Log(); });
}

// Can be called again at any time after construction: the old rows go first, while removeRows,
// unlike clear(), leaves the headers in place. A failing query throws after the rows are gone, so
// the grid is then empty.
void TFIni_Stup::Open_Log()
{
    model->removeRows(0, model->rowCount());
    QSqlQuery q = execBoundOrThrow(DM->Database1(),
                                   QStringLiteral("SELECT SAL_DATE, STIME, ETIME, MAN_CODE, CLASS_NO FROM LOC_LOGIN "
                                                  "WHERE SAL_DATE = ? ORDER BY STIME, MAN_CODE"),
                                   {m_date});
    struct Row {
        QString date, start, end, man, shift;
    };
    // All rows are read before the first name is looked up, so the query has run to its end when
    // QLoc_LoginCalcFields is called.
    QList<Row> rows;
    while (q.next())
        rows.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                     q.value(3).toString().trimmed(), q.value(4).toString().trimmed()});
    for (const Row& r : rows) {
        const TDM::LoginNames names = DM->QLoc_LoginCalcFields(r.shift, r.man);
        QList<QStandardItem*> cells;
        for (const QString& t : {r.date, r.start, r.end, r.man, names.Man_Name, r.shift, names.Class_Name})
            cells << new QStandardItem(t);
        // The model takes ownership of the items.
        model->appendRow(cells);
    }
}

// The password comes before the look for the file. The file is not started here; if it exists, the
// call ends without a message.
void TFIni_Stup::checkCompanion(const char* file)
{
    if (Chk_Manager() != QLatin1String("OK"))
        return;
    const QString name = QString::fromLatin1(file);
    if (!companions().exists(name))
        Sys_Message(QStringLiteral("檔案:") + name + QStringLiteral(" 不存在."));
}

// Key "0" closes without a password; "6", "7" and "9" ask for it first. Any other text does
// nothing.
void TFIni_Stup::Menu_Key(const QString& key)
{
    if (key == QLatin1String("0")) {
        reject();
    } else if (key == QLatin1String("6")) {
        if (Chk_Manager() != QLatin1String("OK"))
            return;
        // Though the menu is its parent, the window is destroyed on leaving this block; otherwise
        // each visit would leave one more child until the menu closes. An Exec_Modal replacement
        // must therefore not keep the pointer.
        auto settings = std::make_unique<TFStr_Publ>(this);
        if (Exec_Modal)
            Exec_Modal(settings.get());
        else
            settings->exec();
    } else if (key == QLatin1String("7")) {
        checkCompanion(Companion::FrontToBack.file);
    } else if (key == QLatin1String("9")) {
        checkCompanion(Companion::BackToFront.file);
    }
    // "4" has no function.
}

void TFIni_Stup::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    // F6 closes the menu, unlike the digit 6, which opens the settings.
    case Qt::Key_F1:
    case Qt::Key_F6:
        reject();
        return;
    case Qt::Key_0:
    case Qt::Key_4:
    case Qt::Key_6:
    case Qt::Key_7:
    case Qt::Key_9:
        runEvent([&] { Menu_Key(e->text()); });
        return;
    // QDialog's own handler would reject the dialog on Escape, so the key stops here instead of
    // reaching the default branch.
    case Qt::Key_Escape:
        return;  // the menu closes by its keys only
    default:
        QDialog::keyPressEvent(e);
    }
}
