#include "core/ui/QtDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QString shown(QString t)
{
    // Stored texts break lines with carriage returns.
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}
}  // namespace

void QtDialogs::msgBox(const QString& text)
{
    QApplication::beep();
    QMessageBox::information(nullptr, QString(), shown(text));
}

void QtDialogs::msgBoxF6(const QString& text) { msgBox(text); }

int QtDialogs::conForm(const QString& text, const QString&)
{
    QApplication::beep();
    return QMessageBox::question(nullptr, QStringLiteral("資料檢查"), shown(text)) == QMessageBox::Yes ? 1 : 2;
}

QString QtDialogs::inputData(const QString&, const QString& title, const QString& prompt, const QString& preset,
                             int, QString* remark)
{
    if (remark)
        remark->clear();
    const bool masked = preset == "Y";
    return QInputDialog::getText(nullptr, title, prompt, masked ? QLineEdit::Password : QLineEdit::Normal,
                                 masked ? QString() : preset);
}

QString QtDialogs::inputNo(const QString& title, const QString&, const QString& prompt, const QString& preset, int)
{
    return QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, preset);
}

QString QtDialogs::chkCashier() { return {}; }
QString QtDialogs::chkManager() { return {}; }

void QtDialogs::sysMessage(const QString& text) { QMessageBox::warning(nullptr, QString(), shown(text)); }
