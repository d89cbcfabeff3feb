// The list read a page at a time: walked from its first row, from its last, or from any row in the
// middle, with pages of one row, of a few and of more than the statement has, it holds the
// statement's rows in the statement's order (keys that may be NULL, equal leading keys, grouped
// rows); no page leaves a transaction open on the station connection; and a page the engine fails
// on leaves the list as it was and is told.
#include "sale/PagedRows.h"
#include "platform/SilentRefusal.h"
#include "tests/support/StationFixture.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

struct PagedCase {
    const char* name;
    PagedQuery query;
    const char* whole;  // the same rows in one statement, in the order the list must hold
};

class PagedRowsTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        // Names NULL, shared and distinct, in another order than the numbers.
        const char* const members[][3] = {
            {"M01", "陳", "1"},   {"M02", nullptr, "1"}, {"M03", "林", "1"},  {"M04", "陳", "2"},
            {"M05", nullptr, "1"}, {"M06", "王", "1"},   {"M07", "陳", "1"},  {"M08", "林", "1"},
            {"M09", nullptr, "2"}, {"M10", "王", "1"},   {"M11", "李", "1"},
        };
        for (const auto& m : members)
            exec("INSERT INTO MEMBER (MEMBER_ID, MEMBER_NAME, MEMBER_PHONE) VALUES (?, ?, ?)",
                 {QString::fromUtf8(m[0]), m[1] ? QVariant(QString::fromUtf8(m[1])) : QVariant(QMetaType(QMetaType::QString)),
                  QString::fromUtf8(m[2])});
        // Sales with shift, cashier or register missing, one stored twice.
        const char* const sales[][5] = {
            {"115/12/14", "000100001", "1", "001", "0001"}, {"115/12/14", "000100002", nullptr, "001", "0001"},
            {"115/12/14", "000100002", "1", nullptr, "0001"}, {"115/12/14", "000100002", "1", "001", nullptr},
            {"115/12/14", "000100002", "1", "001", "0001"}, {"115/12/14", "000100002", "1", "001", "0001"},
            {"115/12/14", "000100003", "2", "002", "0001"}, {"115/12/15", "000100001", nullptr, nullptr, nullptr},
            {"115/12/15", "000100001", "1", "001", "0002"}, {"115/12/15", "000100002", "2", "001", "0001"},
        };
        for (const auto& r : sales) {
            QVariantList v;
            for (const char* c : r)
                v << (c ? QVariant(QString::fromLatin1(c)) : QVariant(QMetaType(QMetaType::QString)));
            exec("INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO, CLASS_NO, MAN_CODE, MCH_NO) VALUES (?, ?, ?, ?, ?)", v);
        }
    }

    static QList<PagedCase> cases()
    {
        PagedQuery byNumber{QStringLiteral("SELECT MEMBER_ID, MEMBER_NAME FROM MEMBER"), {}, {}, {},
                            {{QStringLiteral("MEMBER_ID")}}};
        PagedQuery byName{QStringLiteral("SELECT MEMBER_NAME, MEMBER_ID FROM MEMBER"),
                          QStringLiteral("MEMBER_PHONE = ?"),
                          {QStringLiteral("1")},
                          {},
                          {{QStringLiteral("MEMBER_NAME"), true}, {QStringLiteral("MEMBER_ID")}}};
        PagedQuery sales{QStringLiteral("SELECT SAL_DATE, SAL_NO, CLASS_NO, MAN_CODE, MCH_NO, COUNT(*) FROM LOC_MAIN"),
                         {},
                         {},
                         QStringLiteral("GROUP BY SAL_DATE, SAL_NO, CLASS_NO, MAN_CODE, MCH_NO"),
                         {{QStringLiteral("SAL_DATE")},
                          {QStringLiteral("SAL_NO")},
                          {QStringLiteral("CLASS_NO"), true},
                          {QStringLiteral("MAN_CODE"), true},
                          {QStringLiteral("MCH_NO"), true}}};
        return {
            {"by number", byNumber, "SELECT MEMBER_ID, MEMBER_NAME FROM MEMBER ORDER BY MEMBER_ID"},
            {"by name, narrowed", byName,
             "SELECT MEMBER_NAME, MEMBER_ID FROM MEMBER WHERE MEMBER_PHONE = '1' ORDER BY MEMBER_NAME, MEMBER_ID"},
            {"sales, grouped", sales,
             "SELECT SAL_DATE, SAL_NO, CLASS_NO, MAN_CODE, MCH_NO, COUNT(*) FROM LOC_MAIN GROUP BY SAL_DATE, SAL_NO, "
             "CLASS_NO, MAN_CODE, MCH_NO ORDER BY SAL_DATE, SAL_NO, CLASS_NO, MAN_CODE, MCH_NO"},
        };
    }

    static QString line(const QSqlRecord& r)
    {
        QStringList v;
        for (int i = 0; i < r.count(); ++i)
            v << (r.isNull(i) ? QStringLiteral("<null>") : r.value(i).toString());
        return v.join(QLatin1Char('|'));
    }
    QStringList whole(const char* sql)
    {
        QStringList out;
        QSqlQuery q(db());
        if (!q.exec(QString::fromUtf8(sql)))
            ADD_FAILURE() << qPrintable(q.lastError().text());
        while (q.next())
            out << line(q.record());
        return out;
    }
    static QStringList held(const PagedRows& rows)
    {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << line(rows.record(r));
        return out;
    }
    static QVariantList keyOf(const PagedQuery& q, const QSqlRecord& r)
    {
        QVariantList key;
        for (const PagedKey& k : q.keys)
            key << r.value(k.column);
        return key;
    }
    // Reads pages both ways until none is left (bounded); a page that left its statement open
    // would still hold its transaction at the end.
    void growToBothEnds(PagedRows& rows)
    {
        for (int i = 0; i < 50 && rows.canFetchMore(); ++i)
            rows.fetchMore();
        for (int i = 0; i < 50 && rows.canFetchBefore(); ++i)
            rows.fetchBefore();
        EXPECT_FALSE(rows.canFetchMore());
        EXPECT_FALSE(rows.canFetchBefore());
        EXPECT_EQ(transactionsHeld(), 0);
    }
};

}  // namespace

TEST_F(PagedRowsTest, EveryWalkHoldsTheStatementsRowsInItsOrder)
{
    for (const PagedCase& c : cases()) {
        const QStringList all = whole(c.whole);
        ASSERT_GE(all.size(), 8) << c.name;
        for (int page : {1, 3, 100}) {
            SCOPED_TRACE(testing::Message() << c.name << ", pages of " << page);
            PagedRows first(nullptr, page);
            first.openFirst(c.query);
            EXPECT_EQ(first.rowCount(), std::min(page, int(all.size())));
            EXPECT_FALSE(first.canFetchBefore());
            growToBothEnds(first);
            EXPECT_EQ(held(first), all);

            PagedRows last(nullptr, page);
            last.openLast(c.query);
            EXPECT_EQ(held(last), all.mid(all.size() - std::min(page, int(all.size()))));
            EXPECT_FALSE(last.canFetchMore());
            growToBothEnds(last);
            EXPECT_EQ(held(last), all);

            // From each row: the list stands on it, and grows to the whole statement both ways.
            for (int r = 0; r < all.size(); ++r) {
                PagedRows middle(nullptr, page);
                const int at = middle.openAt(c.query, keyOf(c.query, first.record(r)));
                ASSERT_GE(at, 0) << "row " << r;
                EXPECT_EQ(line(middle.record(at)), all[r]) << "row " << r;
                growToBothEnds(middle);
                EXPECT_EQ(held(middle), all) << "row " << r;
            }
        }
    }
}

TEST_F(PagedRowsTest, AKeyThatIsNoRowStandsOnTheNextRowOrTheLast)
{
    const PagedQuery q = cases()[0].query;
    PagedRows rows(nullptr, 3);
    struct {
        const char* key;
        const char* standsOn;
    } keys[] = {{"M055", "M06"}, {"A", "M01"}, {"Z", "M11"}};
    for (const auto& k : keys) {
        const int at = rows.openAt(q, {QString::fromLatin1(k.key)});
        ASSERT_GE(at, 0) << k.key;
        EXPECT_EQ(rows.record(at).value("MEMBER_ID").toString(), k.standsOn) << k.key;
    }
    exec("DELETE FROM MEMBER");
    EXPECT_EQ(rows.openAt(q, {QStringLiteral("M05")}), -1);
    EXPECT_EQ(rows.rowCount(), 0);
}

TEST_F(PagedRowsTest, APageTheEngineFailsOnLeavesTheListAsItWasAndIsTold)
{
    // The fifth member's phone is no number: the second page of two fails on it.
    exec("UPDATE MEMBER SET MEMBER_PHONE = 'x' WHERE MEMBER_ID = 'M05'");
    const PagedQuery q{QStringLiteral("SELECT MEMBER_ID FROM MEMBER"), QStringLiteral("CAST(MEMBER_PHONE AS INTEGER) > 0"),
                       {}, {}, {{QStringLiteral("MEMBER_ID")}}};
    PagedRows rows(nullptr, 2);
    rows.openFirst(q);
    ASSERT_EQ(held(rows), QStringList({"M01", "M02"}));
    // Asked by the grid alone (a scroll): the page is an event of its own, told in the error box.
    rows.fetchMore();
    EXPECT_EQ(held(rows), QStringList({"M01", "M02"}));
    EXPECT_TRUE(rows.canFetchMore());
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].kind, "Sys");
    EXPECT_EQ(transactionsHeld(), 0);
    // Inside a key: the key ends through its own error handling.
    dlg.shown.clear();
    EXPECT_FALSE(runEvent([&] { rows.fetchMore(); }));
    EXPECT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(held(rows), QStringList({"M01", "M02"}));
    // A list that cannot be opened keeps what it held.
    PagedQuery broken = q;
    broken.select = QStringLiteral("SELECT NO_SUCH_COLUMN FROM MEMBER");
    EXPECT_THROW(rows.openFirst(broken), std::runtime_error);
    EXPECT_EQ(held(rows), QStringList({"M01", "M02"}));
    EXPECT_EQ(transactionsHeld(), 0);
}
