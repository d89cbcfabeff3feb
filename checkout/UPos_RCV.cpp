#include "checkout/UPos_RCV.h"

TFPOS_Rcv::TFPOS_Rcv(QWidget* parent) : QDialog(parent)
{
    setObjectName("FPOS_Rcv");
    setWindowTitle(QStringLiteral("結帳作業(收款)"));
}
