#pragma once
// The sale screen on a station with a few drink types, classes, sizes and options.
#include "tests/sale/EntryFixture.h"

#include <QStringList>

class TouchFixture : public EntryFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void ptype(const QString& no, const QString& name, int sort);
    void cls(const QString& id, const QString& name, int sort);
    void pdc(const QString& no, const QString& name, const QString& type, const QString& cls, int price, int sort,
             int calorie = 100);
    void sugar(const QString& prod, const QString& id, const QString& name, int calorie);
    void ice(const QString& prod, const QString& id, const QString& name);
    void feed(const QString& prod, const QString& id, const QString& name, int price, int calorie);
    // Type 01 "茶類" with class C1 "紅茶" in three sizes: S (小, 25), M (中, 30), L (大杯, 35),
    // each with sugar 01/03, ice 01/02, toppings 珍珠 10/60, 多多 0/0, 愛玉 0/120 and an eco-cup
    // topping of its own (E_S -3, E_M -4, E_L -5); type 02 "奶茶" with class C2 "奶茶" (one size).
    void drinks();

    // Creates the window and shows it (the panels load when it is shown).
    void open();
    void press(const QString& name);
    // Open-sale lines "Bar_Code|Sal_Qty|U_Price|sTaste_No" in line order.
    QStringList saleLines();
    // Option rows of a line of the open sale "TYPE_NO|PDC_NO|U_PRICE|CALORIE" by kind and code.
    QStringList optionRows(const QString& ordNo);
    QString saleNo() const;
    // The open sale is saved as far as its number goes: the number is taken, no sale is open.
    void saveNumber();
};
