/*
 * Lets the cashier count up what is to be printed and hands the counts over in QTY.ini. The labels
 * on the buttons are the only store of the counts: a press rewrites the label's number, and
 * finish() reads the numbers back. Each way of closing writes the file, with zeros unless printing
 * was chosen, and m_written keeps the close event from writing over a choice already made.
 */
#include "checkout/InPutPRN.h"

#include "core/Dialogs.h"
#include "core/WholeFile.h"
#include "core/ui/GradBtn.h"
#include "platform/ProgramFolder.h"
#include "platform/SilentRefusal.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>

namespace {

int countOf(const QLabel* l) { return l->text().trimmed().toInt(); }

}  // namespace

TFInputPRN::TFInputPRN(QWidget* parent) : QDialog(parent)
{
    setObjectName("FInputPRN");
    setWindowTitle(QStringLiteral("印表控制"));
    setFixedSize(460, 300);
    auto* g = new QGridLayout(this);
    auto mk = [this, g](TGradBtn*& b, const char* name, const QString& caption, int row, int col) {
        b = new TGradBtn(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setMinimumSize(200, 80);
        // Without focus no button can be pressed by the space bar or Enter; as keyPressEvent also
        // swallows keys, the choice is made by pointer alone.
        b->setFocusPolicy(Qt::NoFocus);
        b->setJustification(TGradBtn::jLeft);
        g->addWidget(b, row, col);
    };
    mk(GradBtn1, "GradBtn1", QStringLiteral("                印詳細"), 0, 0);
    mk(GradBtn2, "GradBtn2", QStringLiteral("                簡式"), 1, 0);
    mk(GradBtn3, "GradBtn3", QStringLiteral("                號碼牌"), 2, 0);
    mk(GradBtn4, "GradBtn4", QStringLiteral("       歸零"), 0, 1);
    mk(GradBtn5, "GradBtn5", QStringLiteral("        不印"), 1, 1);
    mk(GradBtn6, "GradBtn6", QStringLiteral("       印出"), 2, 1);
    GradBtn2->setEnabled(false);
    // Each count sits on its button.
    auto count = [](QLabel*& l, const char* name, TGradBtn* on) {
        l = new QLabel(QStringLiteral("0"), on);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(16, 20, 60, 40);
        l->setStyleSheet(QStringLiteral("font-size: 24pt; font-weight: bold;"));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    };
    count(Lb_1, "Lb_1", GradBtn1);
    count(Lb_2, "Lb_2", GradBtn2);
    count(Lb_3, "Lb_3", GradBtn3);
    // The handler is copied into the connection, because it runs long after this constructor and
    // its locals are gone.
    auto on = [this](TGradBtn* b, auto&& body) { connect(b, &TGradBtn::clicked, this, [body] { runEvent(body); }); };
    on(GradBtn1, [this] { addOne(Lb_1); });
    on(GradBtn2, [this] { addOne(Lb_2); });
    on(GradBtn3, [this] { addOne(Lb_3); });
    on(GradBtn4, [this] {
        for (QLabel* l : {Lb_1, Lb_2, Lb_3})
            l->setText(QStringLiteral("0"));
    });
    on(GradBtn5, [this] { finish(false); });
    on(GradBtn6, [this] { finish(true); });
}

// Replaces the whole file, so all three counts go out together: 1, 0 and 2 give sDate1=1, sDate2=0
// and sDate3=2 under [Seek].
bool TFInputPRN::writeCounts(int detailed, int simple, int tags)
{
    const QByteArray text = QStringLiteral("[Seek]\r\nsDate1=%1\r\nsDate2=%2\r\nsDate3=%3\r\n")
                                .arg(detailed)
                                .arg(simple)
                                .arg(tags)
                                .toLatin1();
    return WholeFile::write(ProgramFolder::path(QStringLiteral("QTY.ini")), text);
}

void TFInputPRN::addOne(QLabel* count)
{
    count->setText(QString::number(countOf(count) + 1));
}

void TFInputPRN::finish(bool print)
{
    // Set before the write and even if it fails, so that a close event following accept() does not
    // put zeros over the counts.
    m_written = true;
    const bool ok = print ? writeCounts(countOf(Lb_1), countOf(Lb_2), countOf(Lb_3)) : writeCounts(0, 0, 0);
    if (!ok)
        Msg_Box(QStringLiteral("QTY.ini 無法寫入, 收據與號碼牌不會列印.\r\r請按 [Enter] 鍵繼續."));
    accept();
}

void TFInputPRN::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog can be shown again for another sale: the flag must drop, or closing by the frame
    // would leave the last counts in the file. One detailed receipt is the starting choice.
    m_written = false;
    Lb_1->setText(QStringLiteral("1"));
    Lb_2->setText(QStringLiteral("0"));
    Lb_3->setText(QStringLiteral("0"));
}

void TFInputPRN::keyPressEvent(QKeyEvent* event)
{
    // Keys have no effect of their own; Escape does not close the dialog either.
    event->accept();
}

void TFInputPRN::reject()
{
    // Only the window frame closes the dialog without a choice (closeEvent); Escape is ignored.
}

void TFInputPRN::closeEvent(QCloseEvent* event)
{
    // Closed through the window frame: nothing is printed, and the previous sale's counts
    // must not be printed for this one.
    if (!m_written) {
        m_written = true;
        if (!writeCounts(0, 0, 0))
            Msg_Box(QStringLiteral("QTY.ini 無法寫入, 收據與號碼牌不會列印.\r\r請按 [Enter] 鍵繼續."));
    }
    event->accept();
    // Called directly because reject() does nothing here; QDialog's own close handling goes
    // through reject() and would leave the window open.
    QDialog::done(QDialog::Rejected);
}
