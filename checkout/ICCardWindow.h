#pragma once
// What the two stored-value card windows share: the request copied at creation, the fields,
// the checks of the card read, the answer in the result globals, the write and the cancel.
// The contact window and the MIFARE window supply the reader's part.
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class TICCardWindow : public QDialog {
    Q_OBJECT
public:
    explicit TICCardWindow(QWidget* parent = nullptr);
    ~TICCardWindow() override;

    QComboBox* ComboReaderName = nullptr;  // readers found (contact)
    QLineEdit* Edit7 = nullptr;            // chip id, shown masked
    QLineEdit* Ed_Card = nullptr;          // card number
    QLineEdit* EditA = nullptr;            // balance before
    QLineEdit* Ed_Sum = nullptr;           // amount of this write
    QLineEdit* Edit1 = nullptr;            // new balance
    QLineEdit *EditB = nullptr, *EditC = nullptr, *EditD = nullptr;  // B, C, D read (hidden)
    QLineEdit *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;  // new B, C, D (hidden)
    QLabel* Label3 = nullptr;              // the new stamp
    QPlainTextEdit* Memo1 = nullptr;       // progress lines
    QPushButton* Button1 = nullptr;        // "Connect"
    QPushButton* SpeedButton1 = nullptr;   // "自動扣值"
    QPushButton* SpeedButton2 = nullptr;   // "MGR 離開"
    QTimer* Timer_IC = nullptr;            // 100 ms, starts the read

    // The timer's tick: stops the timer, puts the time into the caption and reads.
    void Timer_ICTimer();
    // Connect and read, then the checks, the answer or the write.
    void Button1Click();
    // The write (mode "w" only); the window closes at its end.
    void SpeedButton1Click();
    // Cancel: card number "OUT", result "no".
    void SpeedButton2Click();
    // The five result globals.
    void Show_Data(const QString& cardNo, const QString& chipId, const QString& record4, const QString& amount,
                   const QString& result);
    // true once the window has ended its request (also when it ended during creation).
    bool finished() const { return m_finished; }
    QStringList memoLines() const;

protected:
    // The reader's part of a read: fills m_rec and Edit7. false on a reader fault (the card
    // is then reported as unreadable).
    virtual bool readCard() = 0;
    // Before a write: the card may be written (the keys accepted; the same card on the reader).
    virtual bool mayWrite() = 0;
    virtual int writeRecord(int record, const QString& text) = 0;
    // A read that failed: the contact window answers "no" and closes; the MIFARE window tries again.
    virtual void readFailed() = 0;
    // Whether a card with an empty record 1 counts as a failed read (the MIFARE window retries).
    virtual bool emptyCardFails() const { return false; }
    virtual void releaseReader() {}
    // Releases the reader once (at the end of the request, else from the window's destructor).
    void releaseOnce();

    void addMemo(const QString& line);
    void finish();
    // Copies the request globals in; a mode other than "r"/"w" answers "no" at once.
    void takeRequest();
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;
    // Closing the window any other way is a cancel.
    void reject() override;

    QString m_mode, m_reqNo, m_reqAmt;
    QString m_rec[4];
    bool m_read = false;
    bool m_finished = false;

private:
    bool m_cleaned = false;
};

// The window of the kind IC0 chooses, shown modally with the request in the IC_Req_* globals
// and freed; nothing happens while a card window is open. Its answer is in IC_Result, IC_Rtn_*.
void IC_Card_Show();
// true while either card window exists.
bool IC_Card_Open();
