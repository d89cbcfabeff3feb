// Provisional bodies so the window's interface can be used while its parts are written.
#include "sale/UPos_Shet.h"

#include <QCloseEvent>
#include <QSerialPort>

// Sets up the sale window's name and title and gives its other methods neutral bodies: actions do
// nothing, queries answer 0 or false, and the two event overrides defer to QWidget.
TFPos_Shet::TFPos_Shet(QWidget* parent) : QWidget(parent)
{
    setObjectName("FPos_Shet");
    setWindowTitle(QStringLiteral("門市_收銀作業"));
}
TFPos_Shet::~TFPos_Shet() = default;
// The argument is never read, so a null port also gives 0.
int TFPos_Shet::portNumber(const QSerialPort*) const { return 0; }
void TFPos_Shet::FormCreate() {}
void TFPos_Shet::Ini_Data() {}
void TFPos_Shet::clearClick() {}
void TFPos_Shet::clear_Sub() {}
void TFPos_Shet::led4Click() {}
void TFPos_Shet::Timer_OpenTimer() {}
bool TFPos_Shet::Rs232CashBOX(const QByteArray&) { return false; }
void TFPos_Shet::Ed_Inv3_SWChange() {}
void TFPos_Shet::ED_Inv3_ModeChange() {}
void TFPos_Shet::fcImageBtn34Click() {}
void TFPos_Shet::Key_Fun(int) {}
void TFPos_Shet::App_Key_Type(const QString&, const QString&) {}
void TFPos_Shet::Chk_Login(const QString&, const QString&) {}
bool TFPos_Shet::Connect_PubNO(const QString&) { return false; }
void TFPos_Shet::Inv_Prin_App(const QByteArray&, const QString&, const QByteArray&) {}
void TFPos_Shet::GetInq_Order() {}
// Neither opens the port nor shows a warning; callers get false for any port and number.
bool TFPos_Shet::openPortWarn(QSerialPort*, int) { return false; }
void TFPos_Shet::closeEvent(QCloseEvent* e) { QWidget::closeEvent(e); }
// The base filter returns false, which lets the event go on to the watched object; true would
// swallow it.
bool TFPos_Shet::eventFilter(QObject* w, QEvent* e) { return QWidget::eventFilter(w, e); }
