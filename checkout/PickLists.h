#pragma once
// The sale screen's pick lists: staff numbers ("ENT"), other options and the staged
// product's tastes. Each lists the rows its caller read, and hands the choice back by writing
// the sale screen's option fields (Ed_Taste, Ed_Temp); the caller shows it modally and frees it.
#include "checkout/PickListRows.h"
#include "core/ui/KeyPreviewDialog.h"

class QLineEdit;
class QStandardItemModel;
class TGradBtn;
class TwwDBGridEx;

class TPickList : public TKeyPreviewDialog {
    Q_OBJECT
public:
    TwwDBGridEx* wwDBGrid1 = nullptr;
    TGradBtn* GradBtn1 = nullptr;  // close
    TGradBtn* GradBtn2 = nullptr;  // "清內容" (not in every list)

    struct Look {
        const char* objectName;
        const char* caption;
        const char* noTitle;    // grid column titles
        const char* nameTitle;
        const char* closeCaption;
        bool clearButton;
        int clearKey;           // empties the fields and closes
    };

protected:
    TPickList(const Look& look, const QList<PickList::Row>& rows, QLineEdit* taste, QLineEdit* temp,
              QWidget* entry, QWidget* parent);
    // The picked row into the fields.
    virtual void fill(const PickList::Row& row) = 0;
    // Empties the fields this list fills.
    virtual void clearFields() = 0;
    QLineEdit* m_taste;
    QLineEdit* m_temp;

private:
    bool previewKey(QKeyEvent* e, QObject* target) override;
    void showEvent(QShowEvent* e) override;
    void pick();
    QList<PickList::Row> m_rows;
    QWidget* m_entry;
    int m_clearKey;
};

// "ENT": the staff number and name replace both fields.
class TFEnt_02 : public TPickList {
    Q_OBJECT
public:
    TFEnt_02(const QList<PickList::Row>& rows, QLineEdit* taste, QLineEdit* temp, QWidget* entry,
             QWidget* parent = nullptr);

private:
    void fill(const PickList::Row& row) override;
    void clearFields() override;
};

// Other options: the name joins Ed_Temp.
class TFPdc_Other : public TPickList {
    Q_OBJECT
public:
    TFPdc_Other(const QList<PickList::Row>& rows, QLineEdit* taste, QLineEdit* temp, QWidget* entry,
                QWidget* parent = nullptr);

private:
    void fill(const PickList::Row& row) override;
    void clearFields() override;
};

// The staged product's tastes: the name joins Ed_Taste.
class TFPdc_Taste : public TPickList {
    Q_OBJECT
public:
    TFPdc_Taste(const QList<PickList::Row>& rows, QLineEdit* taste, QLineEdit* temp, QWidget* entry,
                QWidget* parent = nullptr);

private:
    void fill(const PickList::Row& row) override;
    void clearFields() override;
};
