#pragma once
#include <QDialog>
#include <QString>

#include <functional>

class QStandardItemModel;
class TwwDBGridEx;

// The maintenance menu: the sign-on log of the business date and, behind the supervisor
// password, the station settings and the checks of the two data-transfer companions.
class TFIni_Stup : public QDialog {
    Q_OBJECT
public:
    // businessDate: the start screen's date field as shown ("   /  /  " when empty).
    explicit TFIni_Stup(QWidget* parent = nullptr, const QString& businessDate = QString());

    TwwDBGridEx* wwDBGridEx1 = nullptr;
    QStandardItemModel* model = nullptr;
    QString date() const { return m_date; }

    void Open_Log();
    // Keys "0", "4", "6", "7", "9" and their buttons.
    void Menu_Key(const QString& key);

    // How the settings window is shown (default exec()); tests replace it.
    static inline std::function<void(QDialog*)> Exec_Modal;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void checkCompanion(const char* file);
    QString m_date;
};
