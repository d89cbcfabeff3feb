#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The sign-on start screen "POS前台作業": the cashier confirms the business date, weather,
// holiday, shift, employee and password; the screen also switches the sale mode, sets the
// register number, starts companion programs and ends the program. The sale screen creates it
// for each sign-on, shows it modally and frees it: exec() returns Accepted only after a
// confirmed sign-on, Rejected when the program is ending. Split by concern into UPOS_CHEK_*.cpp.
class TFPos_Check : public QDialog {
    Q_OBJECT
public:
    explicit TFPos_Check(QWidget* parent = nullptr);
    ~TFPos_Check() override;

    // --- Fields (object names as the members).
    QLineEdit* EDIT1 = nullptr;   // business date, ROC "YYY/MM/DD", fixed
    QLineEdit* Edit2 = nullptr;   // shift code
    QLineEdit* Edit3 = nullptr;   // employee code
    QLineEdit* Edit4 = nullptr;   // shift name, fixed
    QLineEdit* Edit5 = nullptr;   // employee name, fixed
    QLineEdit* Edit6 = nullptr;   // register number, fixed
    QLineEdit* Edit7 = nullptr;   // password
    QLineEdit* Edit8 = nullptr;   // weather, fixed (weather panel)
    QLineEdit* Edit9 = nullptr;   // holiday
    QLineEdit* Edit10 = nullptr;  // sign-on time, fixed
    QLabel* Label1 = nullptr;     // sale-mode caption
    QLabel* Label2 = nullptr;     // version
    QLabel* Label4 = nullptr;     // store name
    QLabel* Lab_Update = nullptr; // time of the last program update
    QPushButton* sPubNum[15] = {};  // keypad sPubNum_00..09, 13 "清除", 14 "確定"
    QFrame* Panel_Weather = nullptr;
    QPushButton* Btn_Weather = nullptr;  // "天氣"
    QPushButton* Btn_Date = nullptr;     // "日期": sale-mode dialog
    QPushButton* Btn_MchNo = nullptr;    // "機號": register-number dialog
    QPushButton* Btn_Class = nullptr;    // "班別": update download
    QPushButton* Btn_WrkList = nullptr;  // shift list
    QPushButton* Btn_EmpList = nullptr;  // employee list
    QPushButton* Btn_Clear = nullptr;    // "消除"
    QPushButton* Btn_Shut = nullptr;     // "關機"
    QPushButton* Btn_End = nullptr;      // "結束"
    QPushButton* fcImageBtn1 = nullptr;  // top left: maintenance menu
    QPushButton* fcImageBtn2 = nullptr;  // top right: update
    QPushButton* fcImageBtn3 = nullptr;  // attendance ("出勸")
    QPushButton* fcImageBtn4 = nullptr;  // backup ("結束")
    QPushButton* Btn_OK = nullptr;       // hidden "確定": the confirm
    QListWidget* ListBox1 = nullptr;     // missing files of the invoice print companion

    // --- Sign-on (UPOS_CHEK_SignOn.cpp). A lookup or the confirm returns false when it ended
    //     the action with its message.
    bool get_Class();
    bool get_Man();
    bool OKClick();
    void keypadClick(int number);
    void Open_TagPort();
    void Clear_Fields();  // "消除"
    void setWeather(const QString& caption);
    int keypadTarget() const { return m_target; }
    QString keypadBuffer() const { return m_buffer; }
    // Moves the focus to Edit2 / Edit3 / Edit7 and makes it the keypad target.
    void focusField(QLineEdit* field);

    // --- Start-screen functions (UPOS_CHEK_Functions.cpp).
    void Sale_Mode();
    void Mch_No_Set();
    void Exit_Ask();
    void Batch_Upload();
    void Data_Download();
    void Maint_Menu();
    void Attendance();
    void Update_ByKey();
    void Update_ByButton();
    void Backup_ByButton();
    void Update_Download();
    void Wrk_List();
    void Emp_List();
    void Fill_Missing_Files();
    void Fill_Update_Caption();

    // Ending the program (exit, shut-down, update, backup). Tests replace it.
    static inline std::function<void()> End_Program;
    // Shows a nested window modally (lists, maintenance menu, attendance). Tests replace it.
    static inline std::function<void(QDialog*)> Exec_Modal;
    // Checks the update companion's program file before it is started (SHA-256 against the
    // station setting [Update] Sha256). false + *reason when it must not run.
    static bool Check_Update_File(QString* reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;  // Esc and the window's close never leave the start screen
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void FormCreate();
    bool previewKey(QObject* watched, int key, Qt::KeyboardModifiers mods);
    void endProgram();
    void runModal(QDialog* d);

    int m_target = 1;      // keypad target: 1 shift, 2 employee, 3 password
    QString m_buffer;      // text built on the keypad
    QString m_keptPass;    // password of the employee of the last lookup
    bool m_leaving = false;
};

inline TFPos_Check* FPos_Check = nullptr;
