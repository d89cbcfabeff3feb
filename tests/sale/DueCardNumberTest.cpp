// The record of a sale about to be stored, which lies in the scratch database until its invoice
// is queued, keeps no more of the card number than the invoice prints.
#include "checkout/UPos_RCV.h"
#include "core/ScratchTables.h"
#include "output/InvoicePaper.h"
#include "platform/SilentRefusal.h"
#include "tests/sale/EntryFixture.h"
#include "tests/support/InvoicePapers.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class DueCardNumber : public EntryFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        for (const auto& [code, value] : {std::pair{"A06", "Y"}, {"A08", "7"}, {"A10", "0"}, {"A12", "1"},
                                          {"PRN", GetParam()}, {"A07", "14"}, {"INV", "0"}, {"K26", "Y"},
                                          {"CAS", "2"}})
            param(QString::fromLatin1(code), QString::fromUtf8(value));
        exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY) VALUES "
             "('115', '12', 'AB', 'AB00000100', 'AB00000249', 'NN')");
        for (int i = 1; i <= 4; ++i)
            product(QStringLiteral("P%1").arg(i), itemCode(i), 35, QStringLiteral("品%1").arg(i));
        create();
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        InvoicePapers::forgetPrinterState();
        EntryFixture::TearDown();
    }
    QString paper()
    {
        w->Timer_PrinTimer();
        return InvoicePapers::take(file("LPT1_DOC.TXT"));
    }
    QStringList stored(const QString& seq)
    {
        bool read = false;
        const QStringList r = InvoicePapers::storedNumbers(db(), QStringLiteral("0001") + seq, QStringLiteral("LOC_MAST"), &read);
        EXPECT_TRUE(read);
        return r;
    }
    // Every byte of the scratch database's files, its log among them.
    QByteArray scratchBytes()
    {
        QByteArray all;
        const QFileInfo db(ScratchTables::filePath());
        for (const QFileInfo& f : QDir(db.absolutePath()).entryInfoList({db.fileName() + '*'}, QDir::Files)) {
            QFile in(f.absoluteFilePath());
            if (in.open(QIODevice::ReadOnly))
                all += in.readAll();
        }
        return all;
    }
};

const char* const kCard = "4111111111111234";

}  // namespace

TEST_P(DueCardNumber, TheDueRecordKeepsOnlyWhatThePaperPrints)
{
    type(itemCode(1));
    type(itemCode(2));
    // The card pays the whole sale; the record is read while the print choice waits, when the
    // sale is stored and its invoice not queued yet.
    dlg.inputAnswers = {QStringLiteral("%B") + kCard + '^'};
    runEvent([&] { w->Key_Fun_Tender(2002); });
    ASSERT_EQ(FPOS_Rcv->La_Visa->text(), "70");
    const QString full = FPOS_Rcv->La_Visa_No->text();
    ASSERT_TRUE(full.startsWith(kCard)) << full.toStdString();
    QJsonObject due;
    QByteArray bytesAtChoice;
    TFPos_Shet::Shet_ShowModal = [&](QDialog* d) {
        if (QLatin1String(d->metaObject()->className()) == QLatin1String("TFInputPRN")) {
            due = InvoicePaper::station().state().due;
            bytesAtChoice = scratchBytes();
        }
        return 0;
    };
    const QString seq = w->Edit2->text();
    settle("");
    ASSERT_FALSE(due.isEmpty());
    const QString kept = due.value("sale").toObject().value("visaNo").toString();
    EXPECT_EQ(kept.size(), full.size());
    EXPECT_EQ(kept.right(4), full.right(4));
    EXPECT_FALSE(kept.contains(QLatin1String(kCard).left(12))) << kept.toStdString();
    // Nowhere in the scratch files either, the write-ahead log included.
    EXPECT_FALSE(bytesAtChoice.contains(QByteArray(kCard).left(12)));
    EXPECT_EQ(InvoicePaper::dueSale(due).visaNo.right(4), full.right(4));
    // The customer's paper prints the card's last characters from the stored sale.
    const QString p = paper();
    EXPECT_TRUE(p.contains(QStringLiteral("信用卡:") + full.right(4))) << p.toStdString();
    EXPECT_EQ(InvoicePapers::coNumbers(p), QStringList{"AB00000100"}) << p.toStdString();
    EXPECT_EQ(stored(seq), QStringList({"AB00000100", "AB00000100"}));

    // The next customer, on cash: a paper and a number of his own.
    type(itemCode(3));
    const QString next = w->Edit2->text();
    type(itemCode(4));
    settle("500");
    const QString q = paper();
    EXPECT_EQ(InvoicePapers::coNumbers(q), QStringList{"AB00000101"}) << q.toStdString();
    EXPECT_EQ(InvoicePapers::printed(q, itemCode(3)), 1) << q.toStdString();
    EXPECT_EQ(InvoicePapers::printed(q, itemCode(1)), 0) << q.toStdString();
    EXPECT_EQ(stored(next), QStringList({"AB00000101", "AB00000101"}));
    EXPECT_EQ(scalar("SELECT INV_USE FROM LOC_WORD").toString().trimmed(), "AB00000102");
}

INSTANTIATE_TEST_SUITE_P(PrintModes, DueCardNumber, ::testing::Values("1", "0"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param[0] == '1' ? "LineByLine" : "WholeInvoice");
                         });
