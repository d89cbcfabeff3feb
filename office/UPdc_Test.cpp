/*
 * Tests a barcode and appends what is found to a read-only memo. A code comes from the keyboard,
 * the scanner or the pick list, and each way ends in Inqu_Publ, which takes no argument: the code
 * has to be in Edit_Bar_Code before the call. From its show event on, the window holds slot 1 of
 * ScanReceivers, so that scans can reach scanCode, and it gives the slot back when it is closed or
 * destroyed. Results of several tests pile up in the memo until F7 or the next show clears it.
 */
#include "office/UPdc_Test.h"

#include "core/ClientDataSet.h"
#include "core/FrmDataModHttp.h"
#include "core/StationValues.h"
#include "core/ui/GetRemoteData.h"
#include "office/PdcTestLines.h"
#include "platform/Clock.h"
#include "platform/SilentRefusal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>


TFPdc_Test::TFPdc_Test(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FPdc_Test"));
    setWindowTitle(QStringLiteral("商品/條碼試刷"));
    resize(560, 480);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("條碼"), this));
    Edit_Bar_Code = new QLineEdit(this);
    Edit_Bar_Code->setObjectName("Edit_Bar_Code");
    top->addWidget(Edit_Bar_Code, 1);
    PubBtn_41 = new QPushButton(QStringLiteral("條件查(中文)"), this);
    PubBtn_41->setObjectName("PubBtn_41");
    // Qt makes dialog buttons auto-default, so an Enter that the event filter lets through could
    // press one of them.
    PubBtn_41->setAutoDefault(false);
    top->addWidget(PubBtn_41);
    root->addLayout(top);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    // Without focus on the memo, a click on it leaves the cursor in the barcode field and the next
    // code is still typed there.
    Memo1->setFocusPolicy(Qt::NoFocus);
    root->addWidget(Memo1, 1);
    fcImageBtn33 = new QPushButton(QStringLiteral("MGR 關閉"), this);
    fcImageBtn33->setObjectName("fcImageBtn33");
    fcImageBtn33->setAutoDefault(false);
    root->addWidget(fcImageBtn33);
    connect(PubBtn_41, &QPushButton::clicked, this, [this] { runEvent([this] { PubBtn_41Click(); }); });
    connect(fcImageBtn33, &QPushButton::clicked, this, [this] { runEvent([this] { fcImageBtn33Click(); }); });
    // The window sees every key first.
    Edit_Bar_Code->installEventFilter(this);
    // A button passes keys it doesn't use up to its parent, so this second filter keeps the
    // function keys working while a button has the focus.
    installEventFilter(this);
}

TFPdc_Test::~TFPdc_Test()
{
    if (ScanReceivers::get(1) == this)
        ScanReceivers::set(1, nullptr);
}

void TFPdc_Test::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ScanReceivers::set(1, this);
    FormShow();
}

void TFPdc_Test::done(int r)
{
    // accept() and reject() both come through done(), so either frees the slot. The comparison
    // leaves a receiver that registered later in place.
    if (ScanReceivers::get(1) == this)
        ScanReceivers::set(1, nullptr);
    QDialog::done(r);
}

void TFPdc_Test::FormShow()
{
    Memo1->clear();
    Edit_Bar_Code->clear();
    Edit_Bar_Code->setFocus();
}

QStringList TFPdc_Test::memoLines() const
{
    const QString text = Memo1->toPlainText();
    // An empty document still has one block, and splitting its empty text would give a list
    // holding one empty string. "A\nB" gives two entries.
    return text.isEmpty() && Memo1->document()->blockCount() <= 1 ? QStringList() : text.split(QLatin1Char('\n'));
}

void TFPdc_Test::add(const QString& line) { Memo1->appendPlainText(line); }

QString TFPdc_Test::today() const { return posClock().now().toString(QStringLiteral("yyyy/MM/dd")); }

void TFPdc_Test::Inqu_Publ_All(const QString& code)
{
    for (const QString& l : PdcTest::packageBlock(code, today()))
        add(l);
}

void TFPdc_Test::Inqu_Publ()
{
    const QString code = Edit_Bar_Code->text();
    const PdcTest::Lines r = PdcTest::test(code, today());
    for (const QString& l : r.lines)
        add(l);
    // The two flags are independent: with A78 at "Y" and A83 at anything else, only the stock line
    // is added. Both queries ask for r.searchCode, not for the field's text.
    if (r.product) {
        // A failing request is reported by the remote client and ends the test here; the code
        // stays in the field.
        if (Publ_Text(QStringLiteral("A78")) == QLatin1String("Y")) {
            ClientDataSet ds;
            DataModHttp->Http_Query(ds, PdcTest::stockSql(r.searchCode));
            add(QStringLiteral("      庫存量:< ") + ds.asString(QStringLiteral("NOW_QTY")) + QStringLiteral(" >"));
        }
        if (Publ_Text(QStringLiteral("A83")) == QLatin1String("Y")) {
            ClientDataSet ds;
            DataModHttp->Http_Query(ds, PdcTest::costSql(r.searchCode));
            add(QStringLiteral("  標準成本:< ") + ds.asString(QStringLiteral("STD_COST")) + QStringLiteral("    平均成本:") +
                ds.asString(QStringLiteral("AVG_COST")) + QStringLiteral(" >"));
        }
    }
    Edit_Bar_Code->clear();
    Edit_Bar_Code->setFocus();
}

// Text already typed in the field is overwritten, since the scanned code travels to Inqu_Publ
// through it.
void TFPdc_Test::scanCode(const QString& code)
{
    runEvent([&] {
        Edit_Bar_Code->setText(code);
        Inqu_Publ();
    });
}

void TFPdc_Test::PubBtn_41Click()
{
    TFormGetRemoteData* f = TFormGetRemoteData::Create_Form();
    f->Tab_Name = QStringLiteral("PRODUCT");
    for (const auto& [caption, column] : PdcTest::searchColumns()) {
        f->Caption_List << caption;
        f->Field_List << column;
    }
    // A cancelled pick returns before the field or the memo has changed.
    if (!f->Show_Pick())
        return;
    const QString code = f->Get_PickField(QStringLiteral("PROD_BARCODE"));
    Edit_Bar_Code->setText(code);
    add(QStringLiteral(">") + code);
    Inqu_Publ();
}

void TFPdc_Test::fcImageBtn33Click() { reject(); }

bool TFPdc_Test::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_F1:
    case Qt::Key_F6:
        reject();
        return true;
    case Qt::Key_F7:
        Memo1->clear();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter starts a test only from the barcode field. Elsewhere false is returned and the
        // event goes on to the widget that was to get it.
        if (watched == Edit_Bar_Code) {
            runEvent([this] {
                add(QStringLiteral(">") + Edit_Bar_Code->text());
                Inqu_Publ();
            });
            return true;
        }
        return false;
    default:
        return QDialog::eventFilter(watched, event);
    }
}
