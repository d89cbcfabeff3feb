#pragma once
#include <QLineEdit>
#include <QPointer>

class QAbstractItemView;

// The search edit under a grid: attached to one column (DataField) of the grid's rows
// (DataSource), it shows that column of the current row while it does not have the focus, and
// while it has the focus each change of its text makes the first row whose column begins
// with the text current. With no column attached it shows nothing and moves nothing.
class TSearchEdit : public QLineEdit {
    Q_OBJECT
public:
    enum SearchOption { CaseInsensitive = 1, PartialMatch = 2 };
    explicit TSearchEdit(QWidget* parent = nullptr);

    void setDataSource(QAbstractItemView* view);
    QAbstractItemView* DataSource() const { return m_view; }
    // A column of the grid's model, or -1 to detach.
    void setDataField(int column);
    int DataField() const { return m_field; }
    int SearchOptions = CaseInsensitive | PartialMatch;

private:
    void recordChanged();
    void locate(const QString& text);
    QPointer<QAbstractItemView> m_view;
    int m_field = -1;
};
