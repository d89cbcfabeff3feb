#include "core/ui/Msgbox.h"

#include "core/ui/GradBtn.h"

#include <QKeyEvent>
#include <QLabel>

TFMsgBox::TFMsgBox(const QString& text, QWidget* parent) : TKeyPreviewDialog(parent)
{
    setObjectName(QStringLiteral("FMsgBox"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(360, 180);
    styleStationWindow(this);
    LblMsgBox = new QLabel(shownText(text), this);
    LblMsgBox->setObjectName(QStringLiteral("LblMsgBox"));
    LblMsgBox->setWordWrap(true);
    LblMsgBox->setGeometry(16, 12, 328, 110);
    GradBtn1 = new TGradBtn(QStringLiteral("確定(&S)"), this);
    GradBtn1->setObjectName(QStringLiteral("GradBtn1"));
    GradBtn1->setGeometry(130, 132, 100, 36);
    connect(GradBtn1, &QAbstractButton::clicked, this, &QDialog::accept);
    GradBtn1->setFocus();
    watchChildren();
}

bool TFMsgBox::previewKey(QKeyEvent* e, QObject*)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return true;
    }
    return false;
}
