#pragma once
#include <QDialog>
#include <QString>

class ClientDataSet;
class ClientDataSetModel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;

// The day backup window "日資料被份". The sale screen's sign-off creates it, shows it modally
// and frees it; 100 ms after it is shown it writes the business date's rows of the sale and
// void tables to the backup folder, one client-dataset file per table, and closes. A failure
// is told and leaves the window open until the cashier closes it.
class TFormDataCSD : public QDialog {
    Q_OBJECT
public:
    explicit TFormDataCSD(QWidget* parent = nullptr);
    ~TFormDataCSD() override;

    QTimer* Timer1 = nullptr;  // the one-shot start, running from creation
    QPushButton* SpeedButton1 = nullptr;  // "open": the backup itself
    QPlainTextEdit* Memo1 = nullptr;      // the steps
    QTableView* DBGrid1 = nullptr;        // the last table read

    // The business date whose rows are backed up: the sale screen's, read at creation.
    QString salDate;

    void Timer1Timer();
    void SpeedButton1Click();

private:
    ClientDataSet* m_last;
    ClientDataSetModel* m_model = nullptr;
};
