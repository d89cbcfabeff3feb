/*
 * Drives a download from a timer and shows its progress until it ends. Each tick moves the
 * UpdateDownload on by one step and then reads its figures, so the work shares the thread of the
 * window and a slow step would freeze it. Both a finished download and a cancel end in showEnd(),
 * which stops the timer and lets the user close the dialog.
 */
#include "office/UpdateProgress.h"

#include "office/UpdateDownload.h"
#include "platform/SilentRefusal.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

// The download is held by reference and not owned, so it must outlive the dialog.
TFUpdateProgress::TFUpdateProgress(UpdateDownload& download, QWidget* parent) : QDialog(parent), m_dl(download)
{
    setObjectName("FUpdateProgress");
    setWindowTitle(QStringLiteral("正在儲存"));
    // The title bar is asked for without a close button, leaving Btn_Cancel and Btn_Close as the
    // visible ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(420, 200);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("下載進度"), this), 0, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("檔案名稱 :"), this), 1, 0);
    Lab_File = new QLabel(UpdateDownload::fileName(), this);
    Lab_File->setObjectName("Lab_File");
    g->addWidget(Lab_File, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("進度 :"), this), 2, 0);
    Bar = new QProgressBar(this);
    Bar->setObjectName("Bar");
    Bar->setRange(0, 100);
    Bar->setValue(0);
    g->addWidget(Bar, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("傳送速度 :"), this), 3, 0);
    Lab_Speed = new QLabel(this);
    Lab_Speed->setObjectName("Lab_Speed");
    g->addWidget(Lab_Speed, 3, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("預估剩餘時間:"), this), 4, 0);
    Lab_Left = new QLabel(this);
    Lab_Left->setObjectName("Lab_Left");
    g->addWidget(Lab_Left, 4, 1, 1, 2);
    Lab_Done = new QLabel(this);
    Lab_Done->setObjectName("Lab_Done");
    Lab_Done->setWordWrap(true);
    g->addWidget(Lab_Done, 5, 0, 1, 3);
    Btn_Cancel = new QPushButton(QStringLiteral("取消"), this);
    Btn_Cancel->setObjectName("Btn_Cancel");
    Btn_Close = new QPushButton(QStringLiteral("Close"), this);
    Btn_Close->setObjectName("Btn_Close");
    Btn_Close->setEnabled(false);
    g->addWidget(Btn_Cancel, 6, 1);
    g->addWidget(Btn_Close, 6, 2);
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { runEvent([this] { cancelClick(); }); });
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);

    Timer = new QTimer(this);
    Timer->setInterval(20);
    connect(Timer, &QTimer::timeout, this, [this] { runEvent([this] { tick(); }); });
    Timer->start();
}

// Failed, cancelled and unchanged downloads count as finished too, not only a replaced file.
bool TFUpdateProgress::finished() const { return m_dl.outcome() != UpdateDownload::Outcome::Running; }

void TFUpdateProgress::tick()
{
    const bool running = m_dl.step();
    const qint64 total = m_dl.total(), got = m_dl.received();
    // The total is -1 before the announcement and may be 0, so both skip the division. 300 of 1200
    // bytes gives 300 * 100 / 1200 = 25.
    if (total > 0)
        Bar->setValue(int(got * 100 / total));
    const double speed = m_dl.speed();
    Lab_Speed->setText(QStringLiteral("%1 KB/s").arg(speed / 1024.0, 0, 'f', 1));
    // Bytes left divided by bytes per second, cut to whole seconds: 900000 left at 200000 gives 4.
    // Without a speed the last text stays.
    if (total > 0 && speed > 0)
        Lab_Left->setText(QStringLiteral("%1 秒").arg(qint64(double(total - got) / speed)));
    if (!running)
        showEnd();
}

void TFUpdateProgress::cancelClick()
{
    m_dl.cancel();
    showEnd();
}

void TFUpdateProgress::showEnd()
{
    Timer->stop();
    // A file announced with 0 bytes never moves the bar in tick(), so success sets it to full
    // here.
    if (m_dl.outcome() == UpdateDownload::Outcome::Replaced)
        Bar->setValue(100);
    Lab_Done->setText(m_dl.reason());
    Btn_Cancel->setEnabled(false);
    Btn_Close->setEnabled(true);
}
