#include "reports/DayClassA.h"

TFDayClassA::TFDayClassA(QWidget* parent) : QDialog(parent)
{
    setObjectName("FDayClassA");
    setWindowTitle(QStringLiteral("FDayClassA"));
}
