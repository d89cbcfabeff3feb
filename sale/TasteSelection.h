#pragma once
// The drink options chosen for the current line and the texts they give it: the sugar and
// ice text (Ed_Temp), the toppings text (Ed_Taste) and the option numbers (sTaste_No).
#include <QString>

#include <array>

class TasteSelection {
public:
    // Option number n (1..54): 1-9 sugar, 10-18 ice, 19-54 toppings in four groups of nine.
    enum class Kind { None, Sugar, Ice, Topping };
    static Kind kindOf(int n);
    // The topping group 0..3 of n (19-27, 28-36, 37-45, 46-54), -1 for sugar and ice.
    static int groupOf(int n);
    // "01".."54".
    static QString number(int n);

    void clear();

    // The sugar or ice choice: n chosen with caption c, or none (n 0).
    void setSugar(int n, const QString& caption);
    void setIce(int n, const QString& caption);
    int sugar() const { return m_sugar; }
    int ice() const { return m_ice; }

    bool chosen(int n) const { return n >= 1 && n <= 54 && m_chosen[size_t(n)]; }
    void setChosen(int n, bool on);
    // Rebuilds a topping group's names (captions of its chosen toppings in ascending number,
    // joined by ",") and numbers.
    void rebuildGroup(int group, const std::array<QString, 55>& captions);

    // Ed_Temp: the sugar, "," when a sugar is chosen, then the ice.
    QString temp() const;
    // Ed_Taste: each group's names, with "," after each non-empty group of the first three.
    QString taste() const;
    // sTaste_No: sugar, ice, then the four groups' numbers.
    QString tasteNo() const;

    // Takes over a line's option numbers (two digits each, from the left): sugar and ice take
    // their button's caption, toppings are added to their group in the order read.
    void restore(const QString& tasteNo, const std::array<QString, 55>& captions);

private:
    int m_sugar = 0, m_ice = 0;
    QString m_sugarName, m_iceName;
    std::array<bool, 55> m_chosen{};
    std::array<QString, 4> m_groupNames, m_groupNos;
};
