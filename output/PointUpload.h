#pragma once
// The upload of member point use of points-exchange sales to head office: rows of
// LOC_MAIN_CHG move from "1" (saved) to "Y" (in this pass) to "Z" (uploaded); a pass that
// ends early puts its unfinished rows back to "1". Rows a crash left at "Y" go with the next pass.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace PointUpload {

// ROC date "YYY/MM/DD" to "YYYY/MM/DD" (the year plus 1911).
QString SdateToLdate(const QString& roc);

struct Sale {
    QString salDate;  // Gregorian
    QString salNo;
    QString cstNo;
    QString salAmt;
};

// Head office as the pass sees it. Each may throw; a throw ends the pass.
struct Remote {
    std::function<bool(const Sale&)> present;               // MEMPOINT_USED holds the sale
    std::function<bool(const Sale&, const QString& created)> insert;  // true when "OK"
};

struct Result {
    int uploaded = 0;   // rows now "Z"
    int returned = 0;   // rows put back to "1"
    QString error;      // why the pass ended early (empty when it did not)
};

// One pass; now gives CR_DATETIME ("yyyyMMdd-HHmmss"). Database failures go into error.
Result runPass(QSqlDatabase db, const Remote& remote, const QDateTime& now);

}  // namespace PointUpload
