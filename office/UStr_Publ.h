#pragma once
#include <QDialog>

class QComboBox;

// The settings window "發票機設定". Created once by the sale screen and kept hidden; its port
// lists are the store of the customer display's and the scanner's serial settings: the
// parameter load selects their entries by index and reads the port number back from the text.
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
};

inline TFStr_Publ* FStr_Publ = nullptr;
