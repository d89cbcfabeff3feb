/*
 * Builds a modal two-column grid dialog and turns the chosen row into text in the sale screen's
 * line edits. The base class holds the layout, the keys and the pick sequence; a subclass passes
 * its titles, clear key and button choice in a Look and supplies fill and clearFields. Enter or a
 * double click leads through pick to fill, then the dialog accepts and focus moves to the entry
 * widget. A grid row number is used directly as an index into m_rows, so the model must keep the
 * order of that list.
 */
#include "checkout/PickLists.h"

#include "core/ui/GradBtn.h"
#include "core/ui/wwDBGridEx.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

TPickList::TPickList(const Look& look, const QList<PickList::Row>& rows, QLineEdit* taste, QLineEdit* temp,
                     QWidget* entry, QWidget* parent)
    : TKeyPreviewDialog(parent), m_taste(taste), m_temp(temp), m_rows(rows), m_entry(entry),
      m_clearKey(look.clearKey)
{
    setObjectName(QString::fromLatin1(look.objectName));
    setWindowTitle(QString::fromUtf8(look.caption));
    setModal(true);
    resize(380, 420);
    styleStationWindow(this);

    // The dialog is the model's parent and frees it; setModel does not take ownership.
    auto* model = new QStandardItemModel(0, 2, this);
    model->setHorizontalHeaderLabels({QString::fromUtf8(look.noTitle), QString::fromUtf8(look.nameTitle)});
    for (const PickList::Row& r : m_rows) {
        auto* no = new QStandardItem(r.no);
        auto* name = new QStandardItem(r.name);
        no->setEditable(false);
        name->setEditable(false);
        model->appendRow({no, name});
    }
    wwDBGrid1 = new TwwDBGridEx(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setModel(model);
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click or a key must pick the row, not open a cell editor.
    wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wwDBGrid1->setTabKeyNavigation(false);
    wwDBGrid1->verticalHeader()->hide();
    wwDBGrid1->horizontalHeader()->setStretchLastSection(true);
    wwDBGrid1->setColumnWidth(0, 90);
    // Enter can pick at once because the first row is current. With no rows there is no current
    // index and pick does nothing.
    if (!m_rows.isEmpty())
        wwDBGrid1->setCurrentIndex(model->index(0, 0));
    connect(wwDBGrid1, &QAbstractItemView::doubleClicked, this, [this] { pick(); });

    GradBtn1 = new TGradBtn(QString::fromUtf8(look.closeCaption), this);
    GradBtn1->setObjectName(QStringLiteral("GradBtn1"));
    // Without a focus policy a click on the button leaves the focus, and so the arrow keys, with
    // the grid.
    GradBtn1->setFocusPolicy(Qt::NoFocus);
    GradBtn1->setMinimumHeight(40);
    connect(GradBtn1, &QAbstractButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    // GradBtn2 stays null in a list without this button, as in TFEnt_02, so test it before use.
    // The clear key works either way. The button empties the fields and leaves the dialog open,
    // while the key also closes it.
    if (look.clearButton) {
        GradBtn2 = new TGradBtn(QStringLiteral("清內容"), this);
        GradBtn2->setObjectName(QStringLiteral("GradBtn2"));
        GradBtn2->setFocusPolicy(Qt::NoFocus);
        GradBtn2->setMinimumHeight(40);
        connect(GradBtn2, &QAbstractButton::clicked, this, [this] { clearFields(); });
        buttons->addWidget(GradBtn2);
    }
    buttons->addWidget(GradBtn1);

    auto* box = new QVBoxLayout(this);
    box->addWidget(wwDBGrid1);
    box->addLayout(buttons);
    watchChildren();
}

void TPickList::showEvent(QShowEvent* e)
{
    TKeyPreviewDialog::showEvent(e);
    wwDBGrid1->setFocus();
}

void TPickList::pick()
{
    const int row = wwDBGrid1->currentIndex().row();
    // With no current row the index is -1: the dialog stays open and the fields keep their text.
    if (row < 0 || row >= m_rows.size())
        return;
    fill(m_rows[row]);
    accept();
    // Focus moves after accept has closed the modal dialog; a null m_entry skips the step.
    if (m_entry)
        m_entry->setFocus();
}

// Returns true for a key it has handled and false for one that should go on to the grid.
bool TPickList::previewKey(QKeyEvent* e, QObject*)
{
    const int key = e->key();
    // The keypad modifier is not in this mask, so Enter on the number pad still picks.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        pick();
        return true;
    }
    // Clearing ends in accept, unlike Escape, but does not move the focus to m_entry as a pick
    // does.
    if (key == m_clearKey) {
        clearFields();
        accept();
        return true;
    }
    if (key == Qt::Key_Escape || key == Qt::Key_F1) {
        reject();
        return true;
    }
    return false;
}

TFEnt_02::TFEnt_02(const QList<PickList::Row>& rows, QLineEdit* taste, QLineEdit* temp, QWidget* entry,
                   QWidget* parent)
    : TPickList({"FEnt_02", "ENT", "Lab_No", "CName", "ENT_ 關 閉", false, Qt::Key_F10}, rows, taste, temp, entry,
                parent)
{
}

void TFEnt_02::fill(const PickList::Row& row)
{
    m_taste->setText(row.no);
    m_temp->setText(row.name);
}

void TFEnt_02::clearFields()
{
    m_taste->clear();
    m_temp->clear();
}

TFPdc_Other::TFPdc_Other(const QList<PickList::Row>& rows, QLineEdit* taste, QLineEdit* temp, QWidget* entry,
                         QWidget* parent)
    : TPickList({"FPdc_Other", "其他", "代號", "名稱", "其他_ 關 閉", true, Qt::Key_F9}, rows, taste, temp, entry,
                parent)
{
}

// With "A" in the field, picking "B" gives "A,B"; repeated picks add up, and the row's number is
// not used.
void TFPdc_Other::fill(const PickList::Row& row) { m_temp->setText(PickList::append(m_temp->text(), row.name)); }

void TFPdc_Other::clearFields() { m_temp->clear(); }

TFPdc_Taste::TFPdc_Taste(const QList<PickList::Row>& rows, QLineEdit* taste, QLineEdit* temp, QWidget* entry,
                         QWidget* parent)
    : TPickList({"FPdc_Taste", "口味", "代號", "名稱", "口味_ 關 閉", true, Qt::Key_F7}, rows, taste, temp, entry,
                parent)
{
}

void TFPdc_Taste::fill(const PickList::Row& row) { m_taste->setText(PickList::append(m_taste->text(), row.name)); }

void TFPdc_Taste::clearFields() { m_taste->clear(); }
