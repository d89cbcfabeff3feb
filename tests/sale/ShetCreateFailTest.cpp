// Errors that end the sale screen's creation, and the sale screen with the day's sale numbers
// used up; the dialogs seam records what the cashier sees.
#include "core/Globals.h"
#include "core/SaleNumbers.h"
#include "platform/SilentRefusal.h"
#include "tests/sale/ShetFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

namespace {

class ShetCreateFail : public ShetFixture {
protected:
    QStringList shown(const char* kind) const
    {
        QStringList r;
        for (const auto& s : dlg.shown)
            if (s.kind == kind)
                r << s.text;
        return r;
    }
    // The error boxes, without the device warnings of this machine's missing serial ports.
    QStringList errors() const
    {
        QStringList r;
        for (const QString& t : shown("Sys"))
            if (!t.startsWith("Can't open specified port"))
                r << t;
        return r;
    }
    QString log() const { return QString::fromUtf8(readFile("ErrMessage.TXT")); }
};

TEST_F(ShetCreateFail, AFailedParameterReadOrScratchCreationEndsTheCreation)
{
    const struct {
        const char* name;
        bool parameters;
        const char* prefix;
        const char* engineWord;
    } cases[] = {
        // The query fails (not a missing row): the built-in values are not taken.
        // A file where the scratch folder should be: the open-sale table cannot be made.
        {"scratch", false, "暫存檔建立失敗: ", ""},
        {"parameters", true, "參數讀取失敗: ", "LOC_PUBL"},
    };
    for (const auto& c : cases) {
        if (c.parameters)
            exec("DROP TABLE LOC_PUBL");
        else
            writeFile("tmp", "not a folder");
        create();
        EXPECT_FALSE(w->created()) << c.name;
        const QStringList sys = errors();
        ASSERT_EQ(sys.size(), 1) << c.name << qPrintable(sys.join('|'));
        EXPECT_TRUE(sys[0].startsWith(QString::fromUtf8(c.prefix))) << qPrintable(sys[0]);
        EXPECT_TRUE(sys[0].contains(QString::fromLatin1(c.engineWord))) << qPrintable(sys[0]);
        EXPECT_TRUE(log().contains(sys[0])) << c.name;
        EXPECT_FALSE(w->Timer_Open->isActive()) << c.name << ": no sign-on after a failed creation";
        // The next case on a sound station again.
        delete w;
        w = nullptr;
        dlg.shown.clear();
        QFile::remove(file("ErrMessage.TXT"));
        QFile::remove(file("tmp"));
        if (c.parameters)
            exec("CREATE TABLE LOC_PUBL (ID_NO VARCHAR(3) NOT NULL PRIMARY KEY, SDATA VARCHAR(200), MEMO VARCHAR(100), "
                 "SNAME VARCHAR(100))");
    }
}

TEST_F(ShetCreateFail, UsedUpDaySequenceIsToldOnceAndEntryAndTheSettleRefuseSilently)
{
    exec("INSERT INTO LOC_NO (KEYID, DATA) VALUES (?, '99999')", {SaleNumbers::dayKey("115/12/15")});
    create();
    EXPECT_TRUE(w->created());
    EXPECT_EQ(w->Edit2->text(), QString());
    EXPECT_EQ(dlg.texts().count(SaleNumbers::fullMessage()), 1) << qPrintable(dlg.texts().join('|'));
    EXPECT_TRUE(errors().isEmpty()) << qPrintable(errors().join('|'));
    const int before = dlg.shown.size();
    for (int code : {4010, 1003, 1007}) {
        EXPECT_FALSE(runEvent([&] { w->Key_Fun(code); })) << code;
        EXPECT_FALSE(runEvent([&] { w->Chk_Sale_No(); })) << code;
    }
    // Item entry (typed, scanned or touched: all come through KeyIN_PUB) adds nothing, says nothing.
    w->Ed_ID->setText("4710001");
    EXPECT_FALSE(runEvent([&] { w->KeyIN_PUB(); }));
    EXPECT_EQ(tmp("SELECT COUNT(*) FROM Pos_Data").toInt(), 0);
    EXPECT_EQ(dlg.shown.size(), before);
}

}  // namespace
