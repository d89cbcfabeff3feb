#pragma once
// What every printed shift and day report takes from the station: the printer command set of
// the first invoice printer and the moment it prints.
#include <QByteArray>
#include <QDateTime>
#include <QString>

struct ReportPrinter {
    QString cmdSet;     // Inv_Cmd_Set: "1" adds the reset and paper-sensor commands
    QByteArray init2;   // Prn_Init2
    QByteArray cut;     // Prn_Cut
    QDateTime now;
};

// The signed-on shift as the sale screen holds it.
struct ReportShift {
    QString salDate, manCode, manName, mchNo, classNo, className;
};
