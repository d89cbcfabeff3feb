#include "core/ui/InputBase.h"

#include "core/ui/GradBtn.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TInputBase::TInputBase(QWidget* parent) : TKeyPreviewDialog(parent)
{
    setWindowTitle(QStringLiteral("資料輸入"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    styleStationWindow(this);
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    Lb_Tit = label("Lb_Tit");
    Lb_Msg = label("Lb_Msg");
    Lb_Amt = label("Lb_Amt");
    Lb_Amt->hide();
    EdKeyIn = new TEntryEdit(this);
    EdKeyIn->setObjectName(QStringLiteral("EdKeyIn"));
    maskEntry(EdKeyIn, false);
    GradBtn1 = new TGradBtn(QStringLiteral("確定(&S)"), this);
    GradBtn1->setObjectName(QStringLiteral("GradBtn1"));
    connect(GradBtn1, &QAbstractButton::clicked, this, &TInputBase::acceptEntry);
    m_keypadArea = new QWidget(this);
    auto* grid = new QGridLayout(m_keypadArea);
    grid->setContentsMargins(0, 0, 0, 0);
    for (TGradBtn* b : makeKeypad(m_keypadArea, grid)) {
        const QString code = b->objectName().right(2);
        connect(b, &QAbstractButton::clicked, this, [this, code] { keypad(code); });
    }
}

void TInputBase::setUp(const QString& title, const QString& prompt, const QString& preset, int maxLength)
{
    Lb_Tit->setText(title);
    Lb_Msg->setText(prompt);
    EdKeyIn->setMaxLength(maxLength > 0 ? maxLength : 32767);
    bool masked = preset == QLatin1String("Y");
    QString start = masked ? QString() : preset;
    if (title.contains(QStringLiteral("信用卡號"))) {
        Lb_Amt->setText(QStringLiteral("應收額:  ") + preset);
        Lb_Amt->show();
        masked = true;
        start.clear();
    }
    maskEntry(EdKeyIn, masked);
    EdKeyIn->setText(start);
    EdKeyIn->setFocus();
}

QString TInputBase::result() const { return EdKeyIn->text(); }

void TInputBase::acceptEntry() { QDialog::accept(); }

void TInputBase::showEvent(QShowEvent* e)
{
    m_buffer.clear();
    TKeyPreviewDialog::showEvent(e);
}

void TInputBase::closeEvent(QCloseEvent* e) { e->ignore(); }

void TInputBase::keypad(const QString& code)
{
    if (code == QLatin1String("13")) {
        m_buffer.clear();
        EdKeyIn->clear();
    } else if (code == QLatin1String("14")) {
        m_buffer.clear();
        acceptEntry();
    } else {
        // The keypad replaces the entry with its own buffer (typed text is dropped).
        m_buffer += code.right(1);
        EdKeyIn->setText(m_buffer);
    }
}

bool TInputBase::previewKey(QKeyEvent* e, QObject* target)
{
    if (e->key() == Qt::Key_F6) {
        const QString t = EdKeyIn->text();
        EdKeyIn->setText(t.startsWith(QLatin1Char('-')) ? t.mid(1) : QStringLiteral("-") + t);
        return true;
    }
    if (target != EdKeyIn)
        return e->key() == Qt::Key_Escape;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        acceptEntry();
        return true;
    }
    if (e->key() == Qt::Key_Escape)
        return true;
    return typeUpperCase(e, EdKeyIn);
}

void TInputBase::previewKeyRelease(QKeyEvent* e, QObject* target)
{
    if (target == EdKeyIn && !e->isAutoRepeat() && isVisible() && EdKeyIn->maxLength() < 32767 &&
        EdKeyIn->text().size() >= EdKeyIn->maxLength())
        acceptEntry();
}
