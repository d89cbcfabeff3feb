#include "core/ui/MsgboxF6.h"

#include "core/ui/GradBtn.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TFMsgBoxF6::TFMsgBoxF6(const QString& text, QWidget* parent) : TKeyPreviewDialog(parent)
{
    setObjectName(QStringLiteral("FMsgBoxF6"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(360, 180);
    styleStationWindow(this);
    LblMsgBox = new QLabel(shownText(text), this);
    LblMsgBox->setObjectName(QStringLiteral("LblMsgBox"));
    LblMsgBox->setWordWrap(true);
    LblMsgBox->setGeometry(16, 12, 328, 110);
    GradBtn1 = new TGradBtn(QStringLiteral("MGR"), this);
    GradBtn1->setObjectName(QStringLiteral("GradBtn1"));
    GradBtn1->setGeometry(130, 132, 100, 36);
    Edit1 = new QLineEdit(QStringLiteral("F6"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(4, 160, 7, 16);
    connect(GradBtn1, &QAbstractButton::clicked, this, &TFMsgBoxF6::release);
    Edit1->setFocus();
    watchChildren();
}

void TFMsgBoxF6::release()
{
    m_released = true;
    accept();
}

void TFMsgBoxF6::reject()
{
    if (m_released)
        QDialog::reject();
}

void TFMsgBoxF6::closeEvent(QCloseEvent* e)
{
    if (m_released)
        QDialog::closeEvent(e);
    else
        e->ignore();
}

bool TFMsgBoxF6::previewKey(QKeyEvent* e, QObject*)
{
    if (e->key() == Qt::Key_F6)
        release();
    return true;  // no other key acts in this window
}
