#pragma once
#include "office/StrPublFields.h"
#include "office/StrPublForm.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QComboBox;
class QLineEdit;
class QSerialPort;
class QTabWidget;

// The settings window "發票機設定": one field per station parameter, on nested pages. The sale
// screen creates one and keeps it hidden: its port lists are the store of the customer display's
// and the scanner's serial settings (the parameter load selects their entries by index and reads
// the port number back from the text). The maintenance menu creates one per use and shows it.
class TFStr_Publ : public QDialog {
    Q_OBJECT
public:
    explicit TFStr_Publ(QWidget* parent = nullptr);

    // Customer display: "0".."9", "br110".."br256000", "db4".."db8", "sb1"/"sb15"/"sb2", "paNone"...
    QComboBox* ComboPortNum = nullptr;
    QComboBox* ComboBaudrate = nullptr;
    QComboBox* ComboDatabits = nullptr;
    QComboBox* ComboStopbits = nullptr;
    QComboBox* ComboParity = nullptr;
    // Scanner: "0".."4" and the same lists.
    QComboBox* ScanPortNum = nullptr;
    QComboBox* ScanBaudrate = nullptr;
    QComboBox* ScanDatabits = nullptr;
    QComboBox* ScanStopbits = nullptr;
    QComboBox* ScanParity = nullptr;

    QTabWidget* Pages = nullptr;

    // The field of that name (a QComboBox or a QLineEdit), or nullptr.
    QWidget* field(const QString& name) const { return m_fields.value(name); }
    QString fieldText(const QString& name) const;
    void setFieldText(const QString& name, const QString& text);

    // The shown values of every field, and putting them back.
    StrPubl::Shown shown() const;
    void showValues(const StrPubl::Shown& values);

    void FormShow();         // load from LOC_PUBL
    void BtnClearClick();    // "清除"
    void BtnOkClick();       // "確定"
    void BtnCloseClick();    // " 關 閉"
    // A two-valued row, saved as the screen keeps it (sName empty, no save time).
    static void App_PublNew(const QString& code, const QString& sData, const QString& memo);

    // The label printer's port that a save or a close reopens; unset, the sale screen's.
    QSerialPort* labelPort = nullptr;
    // The file-open dialog of the sound fields: the chosen file, or empty when cancelled.
    static inline std::function<QString(const QString& current)> Pick_Sound_File;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeField(QWidget* page, const StrPubl::Field& f);
    void reopenLabelPort();
    void fillPrinters();
    void showPosition(const QString& combo, const QString& position);
    void playSound(QLineEdit* edit);
    QHash<QString, QWidget*> m_fields;
};

inline TFStr_Publ* FStr_Publ = nullptr;
