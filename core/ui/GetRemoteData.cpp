/*
 * Searches one remote table and lets the operator pick a row. A caller takes a window from
 * Create_Form, fills Tab_Name, Caption_List and Field_List, runs Show_Pick and then reads the row
 * with Get_PickField. Inside, addCondition collects conditions in m_conds, search turns them into
 * a statement and Http_Query fills CDS_Query, which the result grid displays. The grid's current
 * row drives the dataset's record number, so the highlighted row is the one picked. The two
 * condition views, the table and the join choice, are refreshed by hand after m_conds changes.
 */
#include "core/ui/GetRemoteData.h"

#include "core/Dialogs.h"
#include "core/FrmDataModHttp.h"
#include "core/Globals.h"
#include "core/PlainIni.h"
#include "core/ui/GradBtn.h"
#include "core/ui/SearchEdit.h"
#include "platform/ProgramFolder.h"
#include "platform/SilentRefusal.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The program creates the data module at start; a window opened without it makes it.
TDataModHttp& http()
{
    if (!DataModHttp)
        DataModHttp = new TDataModHttp();
    return *DataModHttp;
}
}  // namespace

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    new QHBoxLayout(this);
}

void TRadioGroup::setItems(const QStringList& items)
{
    // buttons() returns a list of its own, so buttons can be removed from the group and deleted
    // during the loop.
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        // The id is the item's position, which lets checkedId serve as ItemIndex. Fresh buttons
        // start unchecked, so ItemIndex is -1 until setItemIndex is called.
        m_group->addButton(b, i);
        layout()->addWidget(b);
    }
}

int TRadioGroup::ItemIndex() const { return m_group->checkedId(); }

void TRadioGroup::setItemIndex(int i)
{
    // An index without a button leaves the choice as it was: 7 in a group of three changes
    // nothing.
    if (QAbstractButton* b = m_group->button(i))
        b->setChecked(true);
}

TFormGetRemoteData::TFormGetRemoteData(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormGetRemoteData");
    setWindowTitle(QStringLiteral("資料查詢擷取"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    RadioGroup1 = new TRadioGroup(this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setItems({QStringLiteral("完全"), QStringLiteral("字首"), QStringLiteral("其中有")});
    RadioGroup1->setItemIndex(0);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    RadioGroup2 = new TRadioGroup(this);
    RadioGroup2->setObjectName("RadioGroup2");
    setJoinFirst(true);

    const auto button = [this](const char* name, const QString& caption, void (TFormGetRemoteData::*slot)()) {
        auto* b = new TGradBtn(caption, this);
        b->setObjectName(name);
        // The slot runs inside act, so an error thrown by a query becomes a message and does not
        // escape into Qt's event handling.
        connect(b, &QAbstractButton::clicked, this, [this, slot] { act([this, slot] { (this->*slot)(); }); });
        return b;
    };
    auto* btnAdd = button("Btn_AddCond", QStringLiteral("加入條件"), &TFormGetRemoteData::addCondition);
    auto* btnSearch = button("Btn_Search", QStringLiteral("開始尋找"), &TFormGetRemoteData::search);
    auto* btnReset = button("Btn_Reset", QStringLiteral("條件重設"), &TFormGetRemoteData::resetConditions);
    auto* btnOk = new TGradBtn(QStringLiteral("確定&Y"), this);
    btnOk->setObjectName("Btn_OK");
    connect(btnOk, &QAbstractButton::clicked, this, [this] {
        Pick_OK = 1;
        accept();
    });
    auto* btnCancel = new TGradBtn(QStringLiteral("取消&C"), this);
    btnCancel->setObjectName("Btn_Cancel");
    connect(btnCancel, &QAbstractButton::clicked, this, [this] {
        Pick_OK = 0;
        reject();
    });

    m_condModel = new QStandardItemModel(0, 3, this);
    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName("DBGrid2");
    DBGrid2->setModel(m_condModel);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_resultModel = new ClientDataSetModel(&CDS_Query, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(m_resultModel);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFormGetRemoteData::titleClicked);
    // Keeps the dataset on the highlighted row, which Get_PickField reads later. The connection
    // has to follow setModel, because that call gives the view a new selection model.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { CDS_Query.setRecNo(cur.row()); });

    SearchEdit1 = new TSearchEdit(this);
    SearchEdit1->setObjectName("SearchEdit1");
    SearchEdit1->setDataSource(DBGrid1);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("搜尋欄位選擇"), this), 0, 0);
    top->addWidget(ComboBox1, 1, 0);
    top->addWidget(RadioGroup1, 0, 1, 2, 1);
    top->addWidget(Edit1, 1, 2);
    top->addWidget(RadioGroup2, 0, 3, 2, 1);
    auto* buttons = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(btnAdd), static_cast<QWidget*>(btnSearch), static_cast<QWidget*>(btnReset),
                       static_cast<QWidget*>(btnOk), static_cast<QWidget*>(btnCancel)})
        buttons->addWidget(w);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(buttons);
    v->addWidget(DBGrid2, 1);
    v->addWidget(DBGrid1, 3);
    v->addWidget(SearchEdit1);
    resize(760, 560);

    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(DBGrid1)})
        w->installEventFilter(this);
}

TFormGetRemoteData* TFormGetRemoteData::Create_Form()
{
    // A pointer kept from an earlier Create_Form is dead after this. If that window has already
    // freed itself, the QPointer is null and the delete does nothing.
    delete FormGetRemoteData.data();  // the start-up instance, or the window of the last use
    auto* f = new TFormGetRemoteData();
    connect(f, &QDialog::finished, f, &QObject::deleteLater);  // freed once the caller's event is over
    FormGetRemoteData = f;
    return f;
}

bool TFormGetRemoteData::Show_Pick()
{
    Pick_OK = 0;
    // Called directly rather than from a show event, so the caller's table name and lists must be
    // in place by now.
    FormShow();
    exec();
    return Pick_OK != 0;
}

QString TFormGetRemoteData::Get_PickField(const QString& column) const
{
    const int i = CDS_Query.fieldIndex(column);
    return i < 0 ? QString() : ClientDataSet::displayText(CDS_Query.value(CDS_Query.recNo(), i));
}

QString TFormGetRemoteData::iniPath() const { return ProgramFolder::path(QStringLiteral("RemoteSearch.ini")); }

bool TFormGetRemoteData::act(const std::function<void()>& body)
{
    try {
        body();
        // Reached just when the body ran to its end; after a throw, the steps it had already done
        // stay done.
        return true;
    } catch (const SilentRefusal&) {
    } catch (const RemoteSqlError& e) {
        Sys_Message(e.text());
    } catch (const std::exception& e) {
        Sys_Message(QString::fromUtf8(e.what()));
    }
    return false;
}

void TFormGetRemoteData::setJoinFirst(bool first)
{
    m_joinFirst = first;
    if (first)
        RadioGroup2->setItems({QStringLiteral("首要")});
    else
        RadioGroup2->setItems({QStringLiteral("加上"), QStringLiteral("或者")});
    // Each rebuild returns to the first choice, so "或者" has to be chosen again for every further
    // condition.
    RadioGroup2->setItemIndex(0);
}

void TFormGetRemoteData::FormShow()
{
    // Runs once as the window opens. Running it at every activation would query again
    // after each message box over the window, and a failing query would show its
    // message again without end.
    m_conds.clear();
    showConditions();
    setJoinFirst(true);
    SearchEdit1->setDataField(-1);
    act([this] {
        // This query is for the column names. If it throws, m_columns is not filled and
        // addCondition falls back on Field_List.
        http().Http_Query(CDS_Query, RemoteQuery::emptyQuery(Field_List, Tab_Name));
        showResult();
        m_columns = CDS_Query.fieldNames();
    });
    ComboBox1->clear();
    ComboBox1->addItems(Caption_List);
    const PlainIni ini(iniPath());
    // The section is the table name, so each table remembers its own choices. A saved position
    // beyond the list leaves the combo box without a selection, and addCondition then finds no
    // column.
    ComboBox1->setCurrentIndex(ini.intValue(Tab_Name, "Combo", 0));
    RadioGroup1->setItemIndex(ini.intValue(Tab_Name, "Radio", 0));
    Edit1->setText(ini.value(Tab_Name, "Edit"));
}

void TFormGetRemoteData::addCondition()
{
    const int pos = ComboBox1->currentIndex();
    // The combo box position is used as the column's index, so Caption_List must follow the order
    // of the result's columns. Position 2 takes the third column name, or the third entry of
    // Field_List when m_columns is shorter. With nothing selected the position is -1 and both
    // lookups give an empty string.
    const QString column = m_columns.value(pos, Field_List.value(pos));
    if (column.isEmpty())
        return;  // nothing to search by before the table's columns are known
    // While the list is empty the join is First, whatever the radio group says. Later, index 1 is
    // "或者" and anything else counts as "加上".
    const RemoteQuery::Join join =
        m_joinFirst ? RemoteQuery::First : (RadioGroup2->ItemIndex() == 1 ? RemoteQuery::Or : RemoteQuery::And);
    const int kind = RadioGroup1->ItemIndex();
    m_conds.add(join, column, ComboBox1->currentText(),
                kind == 1 ? RemoteQuery::BeginsWith : kind == 2 ? RemoteQuery::Contains : RemoteQuery::Exact,
                Edit1->text());
    showConditions();
    setJoinFirst(false);
}

void TFormGetRemoteData::search()
{
    SearchEdit1->setDataField(-1);
    // Without conditions the current entries become the first one. Once the list has a condition,
    // the search runs on the list alone, and text in Edit1 that was not added plays no part.
    if (m_conds.count() == 0)
        addCondition();
    // Still empty when addCondition found no column to search by; no query is sent then.
    if (m_conds.count() == 0)
        return;
    http().Http_Query(CDS_Query, m_conds.statement(Field_List, Tab_Name));
    showResult();
    if (CDS_Query.isEmpty())
        Sys_Message(QStringLiteral("找不到該條件資料!"));
}

// Returns to an empty list and an empty result without asking the server. The chosen column, the
// match kind and m_columns stay, so a new condition can be built at once.
void TFormGetRemoteData::resetConditions()
{
    Edit1->clear();
    CDS_Query.clearRows();
    showResult();
    m_conds.clear();
    showConditions();
    setJoinFirst(true);
}

void TFormGetRemoteData::showResult()
{
    m_resultModel->reload();
    m_resultModel->setTitles(Caption_List);
    if (!CDS_Query.isEmpty())
        DBGrid1->setCurrentIndex(m_resultModel->index(0, 0));
}

void TFormGetRemoteData::showConditions()
{
    // clear() drops the header labels along with the rows, so they are set again each time. The
    // table is a copy of m_conds and has to be rebuilt after a change there.
    m_condModel->clear();
    m_condModel->setHorizontalHeaderLabels({QStringLiteral("欄位"), QStringLiteral("比較"), QStringLiteral("內容")});
    for (const auto& c : m_conds.rows())
        m_condModel->appendRow({new QStandardItem(c.Col_DisplayName), new QStandardItem(c.SQL_GEN.trimmed()),
                                new QStandardItem(c.SCH_VALUE())});
}

void TFormGetRemoteData::titleClicked(int column)
{
    CDS_Query.sortBy(column);
    m_resultModel->reload();
    // Puts the grid back on the dataset's current record after the sort. SearchEdit1 then gets the
    // clicked column and the focus, so the operator can type a search in it right away.
    if (CDS_Query.recNo() >= 0)
        DBGrid1->setCurrentIndex(m_resultModel->index(CDS_Query.recNo(), column));
    SearchEdit1->setDataField(column);
    SearchEdit1->setFocus();
}

void TFormGetRemoteData::editReturn()
{
    if (Edit1->text().isEmpty())
        return;
    // A single condition is replaced by the current entries: it is removed, the join goes back to
    // First, and search adds the new one. Without that last reset the new condition would be
    // joined as "加上" with nothing before it. With two or more conditions the list is searched as
    // it stands.
    if (m_conds.count() == 1) {
        m_conds.removeAt(0);
        showConditions();
        setJoinFirst(true);
    }
    search();
}

bool TFormGetRemoteData::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Returning true ends the key here, so Enter does not travel on to the dialog. In Edit1 it
    // searches, in the combo box it moves to the result grid, and in the grid it picks the row as
    // "確定&Y" does.
    if (enter && o == Edit1) {
        act([this] { editReturn(); });
        return true;
    }
    if (enter && o == ComboBox1) {
        DBGrid1->setFocus();
        return true;
    }
    if (enter && o == DBGrid1) {
        Pick_OK = 1;
        accept();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TFormGetRemoteData::done(int r)
{
    if (r != QDialog::Accepted)
        Pick_OK = 0;  // Escape, the close box and "取消&C" all cancel
    // accept and reject both end in done, so the choices are saved on a cancel too. FormShow reads
    // these three keys back the next time this table is opened.
    PlainIni ini(iniPath());
    ini.setValue(Tab_Name, "Combo", QString::number(ComboBox1->currentIndex()));
    ini.setValue(Tab_Name, "Radio", QString::number(RadioGroup1->ItemIndex()));
    ini.setValue(Tab_Name, "Edit", Edit1->text());
    ini.save();
    QDialog::done(r);
}
