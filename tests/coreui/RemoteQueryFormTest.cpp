/*
 * Drives the remote query form and its condition builder against a fake head office, then checks
 * the SQL that arrived there, the grid, the remembered choices and the returned pick. The fixture
 * points the program at a temporary folder and swaps in recorded dialogs. Each reply is queued
 * with ho.answer before the step that sends the request, because the form reads the reply within
 * that step. The form is worked through its child widgets, found by object name.
 */
#include "core/FrmDataModHttp.h"
#include "core/Globals.h"
#include "core/PlainIni.h"
#include "core/RemoteQueryBuilder.h"
#include "core/ScriptedDialogs.h"
#include "core/ui/GetRemoteData.h"
#include "core/ui/SearchEdit.h"
#include "platform/ProgramFolder.h"
#include "tests/support/FakeHeadOffice.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QByteArray kFields = R"(<FIELD attrname="PROD_BARCODE" fieldtype="string" WIDTH="20"/>
                              <FIELD attrname="PROD_NAME" fieldtype="string" WIDTH="40"/>)";

// Builds a reply with one ROW per pair; an empty list gives the fields with no rows. The values go
// into the XML attributes unescaped, so they must not contain quotes, ampersands or angle
// brackets.
QByteArray rows(const QList<QPair<QByteArray, QByteArray>>& r)
{
    QByteArray x;
    for (const auto& kv : r)
        x += "<ROW PROD_BARCODE=\"" + kv.first + "\" PROD_NAME=\"" + kv.second + "\"/>";
    return FakeHeadOffice::packet(kFields, x);
}

// The text outside the string literals of a statement, each literal shown as '?'.
QString outsideLiterals(const QString& sql)
{
    QString out;
    bool lit = false;
    // Index of the last closing quote. In 'O''Neil' the quote at 2 closes and the one at 3 reopens
    // right behind it, so only one '?' is written. The start value is -2 because -1 would equal i
    // - 1 for a quote at index 0 and lose its mark.
    qsizetype closedAt = -2;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (sql[i] == '\'') {
            if (lit) {
                lit = false;
                closedAt = i;
            } else {
                lit = true;
                if (closedAt != i - 1)  // a doubled quote stays inside its literal
                    out += "'?'";
            }
        } else if (!lit) {
            out += sql[i];
        }
    }
    // A literal that is never closed swallows the rest of the statement, so the text after it is
    // missing from the result.
    return out;
}

class RemoteQueryFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(dir.isValid());
        ProgramFolder::setHomeOverride(dir.path());
        setDialogs(&dlg);
        ho.writeSettings(dir.path());
        DataModHttp = new TDataModHttp();
    }
    void TearDown() override
    {
        // The form goes first, while the data module and the dialogs it may use still exist.
        // Deleting null is harmless, which covers a test that opens no form.
        delete FormGetRemoteData.data();
        delete DataModHttp;
        DataModHttp = nullptr;
        setDialogs(nullptr);
        ProgramFolder::setHomeOverride(QString());
    }
    // Fills the form and calls FormShow directly, so no modal loop starts and the test keeps
    // control. FormShow sends a query of its own, which takes the empty reply queued just before
    // it.
    TFormGetRemoteData* open(const QString& table = "PRODUCT")
    {
        TFormGetRemoteData* f = TFormGetRemoteData::Create_Form();
        f->Tab_Name = table;
        f->Caption_List = QStringList{QStringLiteral("條碼"), QStringLiteral("品名")};
        f->Field_List = QStringList{"PROD_BARCODE", "PROD_NAME"};
        ho.answer(rows({}));
        f->FormShow();
        return f;
    }
    // The column is an index into Field_List. Kind 0 compares with =, 1 matches the beginning and
    // 2 matches anywhere in the text.
    static void choose(TFormGetRemoteData* f, int column, int kind, const QString& text)
    {
        f->findChild<QComboBox*>("ComboBox1")->setCurrentIndex(column);
        f->findChild<TRadioGroup*>("RadioGroup1")->setItemIndex(kind);
        f->findChild<QLineEdit*>("Edit1")->setText(text);
    }
    static void click(TFormGetRemoteData* f, const char* name) { f->findChild<QAbstractButton*>(name)->click(); }
    // Needs at least one request to have been sent; open() sees to that.
    QString lastSql() const { return QString::fromUtf8(ho.requests().last().field("sql")); }

    QTemporaryDir dir;
    ScriptedDialogs dlg;
    FakeHeadOffice ho;
};

TEST_F(RemoteQueryFormTest, StatementLinesForEachMatchKindAndJoin)
{
    RemoteQuery::Conditions c;
    c.add(RemoteQuery::First, "PROD_NAME", QStringLiteral("品名"), RemoteQuery::Exact, "O'Neil");
    c.add(RemoteQuery::And, "PROD_BARCODE", QStringLiteral("條碼"), RemoteQuery::BeginsWith, "471");
    c.add(RemoteQuery::Or, "PROD_NAME", QStringLiteral("品名"), RemoteQuery::Contains, QStringLiteral("奶茶"));
    // The quote in O'Neil is doubled to stay inside its literal. The spaces at the ends of the
    // lines are part of the expected text.
    EXPECT_EQ(c.statementLines({"PROD_BARCODE", "PROD_NAME"}, "PRODUCT"),
              QStringList({"SELECT PROD_BARCODE,PROD_NAME FROM ", "PRODUCT ",
                           " WHERE PROD_NAME  =  'O''Neil' ", " AND PROD_BARCODE  like  '471%%' ",
                           QStringLiteral(" OR PROD_NAME  like  '%%奶茶%%' ")}));
    EXPECT_EQ(c.rows()[2].recid, 3);
    // FIRST 0 asks for the columns without any rows; an empty field list becomes *.
    EXPECT_EQ(RemoteQuery::emptyQuery({}, "MEMBER"), "SELECT FIRST 0  *  FROM MEMBER");
    EXPECT_EQ(RemoteQuery::emptyQuery({"A", "B"}, "T"), "SELECT FIRST 0 A,B FROM T");
}

TEST_F(RemoteQueryFormTest, FormSendsConditionsInOrderAddedAndShowsTheRows)
{
    auto* f = open();
    EXPECT_EQ(lastSql(), "SELECT FIRST 0 PROD_BARCODE,PROD_NAME FROM PRODUCT");
    auto* join = f->findChild<TRadioGroup*>("RadioGroup2");
    EXPECT_EQ(join->Items(), QStringList({QStringLiteral("首要")}));

    choose(f, 1, 2, QStringLiteral("奶茶"));
    click(f, "Btn_AddCond");
    // The first condition can only be the leading one; once it exists, the choice is between AND
    // (0, preselected) and OR (1).
    EXPECT_EQ(join->Items(), QStringList({QStringLiteral("加上"), QStringLiteral("或者")}));
    EXPECT_EQ(join->ItemIndex(), 0);
    join->setItemIndex(1);
    choose(f, 0, 0, "4710001");
    click(f, "Btn_AddCond");
    ho.answer(rows({{"4710002", "b"}, {"4710001", "a"}}));
    click(f, "Btn_Search");
    // The statement lines are joined by one more space, hence the three spaces before WHERE and
    // OR.
    EXPECT_EQ(lastSql(), QStringLiteral("SELECT PROD_BARCODE,PROD_NAME FROM  PRODUCT   WHERE PROD_NAME  LIKE  "
                                        "'%%奶茶%%'   OR PROD_BARCODE  =  '4710001' "));
    auto* grid = f->findChild<QTableView*>("DBGrid1");
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("品名"));
    EXPECT_TRUE(dlg.shown.isEmpty());

    // Title click sorts; typing in the search edit moves to the first matching row.
    emit grid->horizontalHeader()->sectionClicked(0);
    auto* se = f->findChild<TSearchEdit*>("SearchEdit1");
    EXPECT_EQ(se->DataField(), 0);
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, 2000));
    se->setFocus();
    se->clear();
    QTest::keyClicks(se, "47100");
    // The reply had 4710002 first, so landing on 4710001 shows that the title click sorted the
    // rows. The field name is matched without regard to case.
    EXPECT_EQ(f->Get_PickField("prod_barcode"), "4710001");
    QTest::keyClicks(se, "02");
    EXPECT_EQ(f->Get_PickField("PROD_NAME"), "b");
    EXPECT_EQ(f->Get_PickField("NO_SUCH"), "");
    ho.answer(rows({{"1", "x"}}));
    click(f, "Btn_Search");
    EXPECT_EQ(se->DataField(), -1) << "a new search detaches the search edit";
}

TEST_F(RemoteQueryFormTest, LongQuotedTextCannotEndItsLiteralEarly)
{
    auto* f = open();
    // Cut at 20 characters after quoting, this text would leave an open literal that the
    // next condition's text closes, putting "or 1=1" into the statement.
    choose(f, 0, 0, "abcdefghijklmnopq'");
    click(f, "Btn_AddCond");
    f->findChild<TRadioGroup*>("RadioGroup2")->setItemIndex(1);
    choose(f, 1, 0, "' or 1=1 or 'a'='a");
    click(f, "Btn_AddCond");
    // The join is not chosen again, yet AND is expected below: adding a condition puts the
    // selection back to its first entry.
    choose(f, 1, 1, "123456789012345678901234567890");
    click(f, "Btn_AddCond");
    ho.answer(rows({}));
    click(f, "Btn_Search");
    const QString sql = lastSql();
    EXPECT_EQ(outsideLiterals(sql).toStdString(), "SELECT PROD_BARCODE,PROD_NAME FROM  PRODUCT   WHERE PROD_BARCODE  =  '?'   OR "
                                    "PROD_NAME  =  '?'   AND PROD_NAME  LIKE  '?' ")
        << qPrintable(sql);
    // The typed text has 18 characters, within the limit of 20. Doubling its quote and adding the
    // outer ones makes 21, so a cut at this stage would drop the closing quote.
    EXPECT_TRUE(sql.contains("'abcdefghijklmnopq'''")) << "the value arrives as typed";
    EXPECT_TRUE(sql.contains("''' or 1=1 or ''a''=''a'"));
    // The limit of 20 holds for PROD_NAME too, although the reply declares that field 40 wide.
    EXPECT_TRUE(sql.contains("'12345678901234567890%%'")) << "the text is cut before it is quoted";
}

TEST_F(RemoteQueryFormTest, EmptyResultAndEnterInTheSearchText)
{
    auto* f = open();
    auto* edit = f->findChild<QLineEdit*>("Edit1");
    // Already includes the query sent by open().
    const int before = ho.requests().size();
    QTest::keyClick(edit, Qt::Key_Return);  // empty text: nothing happens
    EXPECT_EQ(ho.requests().size(), before);

    choose(f, 0, 1, "999");
    ho.answer(rows({}));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].text, QStringLiteral("找不到該條件資料!"));
    EXPECT_EQ(f->findChild<QTableView*>("DBGrid1")->model()->rowCount(), 0);
    // With no conditions yet, Enter adds the current choice before searching, and the condition
    // stays although nothing was found.
    EXPECT_EQ(f->conditions().count(), 1);

    // With one condition, Enter replaces it by the current choice.
    choose(f, 1, 0, "abc");
    ho.answer(rows({{"1", "abc"}}));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(f->conditions().count(), 1);
    EXPECT_EQ(f->conditions().rows()[0].SQL_WHERE, "WHERE");
    EXPECT_EQ(f->conditions().rows()[0].Col_Name, "PROD_NAME");

    // With two, Enter searches by the conditions as they stand.
    click(f, "Btn_AddCond");
    ho.answer(rows({{"1", "abc"}}));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(f->conditions().count(), 2);
    EXPECT_TRUE(lastSql().contains(" AND PROD_NAME"));

    // An error reply is shown; the window stays usable.
    ho.answer("<RESULT>bad column</RESULT>");
    click(f, "Btn_Search");
    EXPECT_EQ(dlg.shown.last().text, "<RESULT>bad column</RESULT>");

    click(f, "Btn_Reset");
    EXPECT_EQ(f->conditions().count(), 0);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(f->findChild<TRadioGroup*>("RadioGroup2")->Items(), QStringList({QStringLiteral("首要")}));
}

TEST_F(RemoteQueryFormTest, ChoicesAreRememberedPerTable)
{
    auto* f = open("PRODUCT");
    EXPECT_EQ(f->findChild<QComboBox*>("ComboBox1")->currentIndex(), 0);
    EXPECT_EQ(f->findChild<TRadioGroup*>("RadioGroup1")->ItemIndex(), 0);
    EXPECT_TRUE(f->findChild<QLineEdit*>("Edit1")->text().isEmpty());
    choose(f, 1, 2, QStringLiteral(" 紅茶 "));
    // Closing the form writes the choices to a section named after the table.
    f->reject();

    const PlainIni ini(dir.filePath("RemoteSearch.ini"));
    EXPECT_EQ(ini.value("PRODUCT", "Combo"), "1");
    EXPECT_EQ(ini.value("PRODUCT", "Radio"), "2");
    EXPECT_EQ(ini.value("PRODUCT", "Edit"), QStringLiteral(" 紅茶 "));

    f = open("MEMBER");
    EXPECT_EQ(f->findChild<QComboBox*>("ComboBox1")->currentIndex(), 0);
    EXPECT_TRUE(f->findChild<QLineEdit*>("Edit1")->text().isEmpty());
    f->reject();
    // Also shows that closing the MEMBER form left the PRODUCT section intact.
    f = open("PRODUCT");
    EXPECT_EQ(f->findChild<QComboBox*>("ComboBox1")->currentIndex(), 1);
    EXPECT_EQ(f->findChild<TRadioGroup*>("RadioGroup1")->ItemIndex(), 2);
    EXPECT_EQ(f->findChild<QLineEdit*>("Edit1")->text(), QStringLiteral(" 紅茶 "));
}

TEST_F(RemoteQueryFormTest, ShowPickReturnsThePickOrFalseOnCancel)
{
    const struct {
        const char* button;
        bool picked;
    } cases[] = {{"Btn_OK", true}, {"Btn_Cancel", false}, {"Btn_OK", true}, {nullptr, false}};
    for (const auto& c : cases) {
        TFormGetRemoteData* f = TFormGetRemoteData::Create_Form();
        f->Tab_Name = "PRODUCT";
        f->Field_List = QStringList{"PROD_BARCODE", "PROD_NAME"};
        f->Caption_List = QStringList{"A", "B"};
        // Two replies, used in order: the first for the query on showing, the second for the
        // search.
        ho.answer(rows({}));
        ho.answer(rows({{"4710001", "a"}, {"4710002", "b"}}));
        // Show_Pick blocks until the form closes, so the clicks are queued beforehand and run
        // inside its event loop.
        QTimer::singleShot(0, f, [f, c] {
            f->findChild<QLineEdit*>("Edit1")->setText("47");
            f->findChild<QAbstractButton*>("Btn_Search")->click();
            f->findChild<QTableView*>("DBGrid1")->setCurrentIndex(f->findChild<QTableView*>("DBGrid1")->model()->index(1, 0));
            if (c.button)
                f->findChild<QAbstractButton*>(c.button)->click();
            else
                QTest::keyClick(f->findChild<QTableView*>("DBGrid1"), Qt::Key_Escape);
        });
        QTimer::singleShot(5000, f, [f] { f->reject(); });  // bound if a click went astray
        EXPECT_EQ(f->Show_Pick(), c.picked) << (c.button ? c.button : "Escape");
        EXPECT_EQ(Pick_OK != 0, c.picked);
        // The picked row can still be read after the window has closed.
        if (c.picked) {
            EXPECT_EQ(f->Get_PickField("PROD_BARCODE"), "4710002");
        }
    }
}

}  // namespace
