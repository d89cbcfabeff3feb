#pragma once
#include "core/ClientDataSet.h"
#include "core/RemoteQueryBuilder.h"

#include <QDialog>
#include <QGroupBox>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class TSearchEdit;

// A group of exclusive choices with the index of the chosen one.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    void setItems(const QStringList& items);
    QStringList Items() const { return m_items; }
    int ItemIndex() const;
    void setItemIndex(int i);

private:
    QButtonGroup* m_group;
    QStringList m_items;
};

// "資料查詢擷取": the operator searches a head-office table by conditions built from a column,
// a match kind and a text, and picks one row of the result for the caller.
class TFormGetRemoteData : public QDialog {
    Q_OBJECT
public:
    explicit TFormGetRemoteData(QWidget* parent = nullptr);

    // Filled by the caller before Show_Pick.
    QString Tab_Name;
    QStringList Caption_List;
    QStringList Field_List;

    // A fresh window into FormGetRemoteData; it frees itself after it has closed.
    static TFormGetRemoteData* Create_Form();
    // Shows the window modally; returns Pick_OK.
    bool Show_Pick();
    // The text of that column (name without regard to case) in the current result row;
    // empty when no column has the name.
    QString Get_PickField(const QString& column) const;

    // What the window does when it opens: an empty condition list, the result's columns
    // and the remembered choices of the table.
    void FormShow();
    void addCondition();   // "加入條件"
    void search();         // "開始尋找"
    void resetConditions(); // "條件重設"

    const RemoteQuery::Conditions& conditions() const { return m_conds; }
    ClientDataSet CDS_Query;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    void setJoinFirst(bool first);
    void showResult();
    void showConditions();
    void titleClicked(int column);
    void editReturn();
    // Runs one operator action: an error reply is shown, a silent refusal ends it quietly.
    bool act(const std::function<void()>& body);
    QString iniPath() const;

    RemoteQuery::Conditions m_conds;
    QStringList m_columns;  // the result's column names, in result order
    bool m_joinFirst = true;
    QComboBox* ComboBox1;
    TRadioGroup* RadioGroup1;
    TRadioGroup* RadioGroup2;
    QLineEdit* Edit1;
    QTableView* DBGrid1;
    QTableView* DBGrid2;
    TSearchEdit* SearchEdit1;
    ClientDataSetModel* m_resultModel;
    QStandardItemModel* m_condModel;
};

// The window of the current use; the start-up instance is replaced by each Create_Form.
inline QPointer<TFormGetRemoteData> FormGetRemoteData;
