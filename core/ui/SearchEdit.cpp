/*
 * Links a line edit and one column of an item view in both directions, with the focus deciding
 * which side leads. Typing runs locate, which moves the view's current row; that move calls
 * recordChanged back, and its focus test keeps the typed text from being overwritten. In the other
 * direction setText does not emit textEdited, so showing a record starts no search.
 */
#include "core/ui/SearchEdit.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

TSearchEdit::TSearchEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (hasFocus())
            locate(t);
    });
}

void TSearchEdit::setDataSource(QAbstractItemView* view)
{
    m_view = view;
    // The view needs its model before this call, because the signal belongs to the selection model
    // it has now.
    if (view && view->selectionModel())
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TSearchEdit::recordChanged);
    recordChanged();
}

void TSearchEdit::setDataField(int column)
{
    m_field = column;
    recordChanged();
}

void TSearchEdit::recordChanged()
{
    if (hasFocus())
        return;
    if (!m_view || !m_view->model() || m_field < 0) {
        clear();
        return;
    }
    const QModelIndex cur = m_view->currentIndex();
    setText(cur.isValid() ? m_view->model()->index(cur.row(), m_field).data().toString() : QString());
    selectAll();
}

void TSearchEdit::locate(const QString& text)
{
    if (!m_view || !m_view->model() || m_field < 0)
        return;
    const auto cs = (SearchOptions & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QAbstractItemModel* m = m_view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QString v = m->index(r, m_field).data().toString();
        // With both options on, "ab" finds "ABC"; without PartialMatch it finds only "AB". If no
        // row matches, the current row stays.
        const bool hit = (SearchOptions & PartialMatch) ? v.startsWith(text, cs) : v.compare(text, cs) == 0;
        if (hit) {
            m_view->setCurrentIndex(m->index(r, m_field));
            return;
        }
    }
}
