#pragma once
// Drink-cup labels in the label printer's command language (TSPL): the job set-up, the
// commands of one label, the status query and the drawer kick. Each command is code page 950
// text; the sender ends each with a CR.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace CupLabel {

// The set-up commands sent once per job.
QList<QByteArray> setup();
// The job's closing command.
QByteArray feed();
// ESC "!?" CR: the printer answers one status byte.
QByteArray statusQuery();
// ESC p 0 40 10: the drawer kick, sent as one raw document.
QByteArray drawerKick();
// 0 and 32 count as ready.
bool ready(int status);

// A text as it may stand inside a quoted TEXT command: a double quote becomes \["], control
// characters are dropped.
QString safeText(const QString& text);
// The options text split at byte 24 of code page 950, a double-byte character kept whole on
// the second part.
struct Split {
    QString first, rest;
};
Split splitOptions(const QString& taste);
// TEXT  7,<y>,"TST24.BF2",0,1,<height>,"<text>"
QByteArray textCommand(int y, const QString& text, int height = 1);

// What one label shows.
struct Label {
    QString storeName, takeType, storeTel;
    bool changedSale = false;  // "/改" after the take type
    QString date;              // business date "yyy/mm/dd"; characters 5-9 are printed
    QString time;              // "hh:mm"
    int count = 0, number = 0; // labels of the sale, this label's running number
    QString pickup;            // the pickup text after "牌號:"
    QString invName, uPrice;
    QString tempNo, calorie;   // calorie text, empty for none
    QString taste;
};
// CLS, the TEXT lines, PRINT 1,1.
QList<QByteArray> commands(const Label& l);

// The calorie text of a line: the trimmed CALORIE_ADD and " Cal"; for a product whose code
// does not begin with "04" or "07", the calories of the temperature options asked through
// optionCalories("無糖" paired with each) are taken off when they add up to more than 0.
// Empty when the product name holds "中".
QString calorieText(const QString& pdcNo, const QString& invName, const QString& calorieAdd,
                    const std::function<int(const QString& option)>& optionCalories);

// A saved line of the sale (the print copy Pos_Data1 or the reloaded order).
struct SaleLine {
    QString salDate, salNo, ordNo, pdcNo, prnQty, prnOk, tagPrn, taste, tempNo, uPrice, calorieAdd, prnYn;
};
int prnQty(const SaleLine& l);
// The labels of a sale: Prn_Qty summed over the lines not "XX" or "08" and not PRN_OK "OK".
int saleCount(const QList<SaleLine>& lines);
// Whether a line of the sale gets labels after a save.
bool labelled(const SaleLine& l, int count);

// The reprint of chosen lines: the count is Prn_Qty summed over the codes not "XX"; a line
// gets its labels when its Prn_Qty is above 0, its code is not "88" and it is ticked ("Y").
int reprintCount(const QList<SaleLine>& lines);
bool reprinted(const SaleLine& l);

}  // namespace CupLabel
