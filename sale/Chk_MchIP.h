#pragma once
#include "core/ui/KeyPreviewDialog.h"

#include <QList>
#include <QString>

#include <functional>

class QCalendarWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSqlQueryModel;
class TGradBtn;
class TwwDBGridEx;

// The order inquiry "查詢作業...": the saved orders of one business date with the lines, cups
// and member of a chosen one; from here an order is loaded back into the sale screen for a
// change or a reprint, or voided. Lists are read through the window's own connection
// SQLCon_Loc; loads and the void go through the data module's.
class TFChk_MchIP : public TKeyPreviewDialog {
    Q_OBJECT
public:
    explicit TFChk_MchIP(QWidget* parent = nullptr);
    ~TFChk_MchIP() override;

    // Opens the list connection and empties the cup and member labels; a connection that
    // cannot be opened throws with the engine's message (the window is then not shown).
    void FormCreate();
    void FormShow();
    // The window has closed: its lists and their connection end after the link check; a link
    // found lost is told (ListConnection::end).
    void FormClose();
    void Button1Click();  // the orders of the date
    void GradBtn5Click();
    void GradBtn6Click();
    void GradBtn2Click();  // the voided orders of the date
    void wwDBGridEx1MouseUp();
    void get_Man();
    // How a load was asked for: a change by Enter or the keypad (right 001 checked here), a
    // change whose right was checked already, or a reprint (no right).
    enum class Load { Change, ChangeChecked, Reprint };
    // Loads the order of the three key fields into the open sale; true when lines were loaded.
    // A change load closes the window.
    bool get_Data(Load how);
    void GradBtn1Click();  // "改單確認"
    void bsSkinRadioGroup1Click(int index);
    void GradBtn3Click();  // "補印"
    void GradBtn4Click();  // "作廢/刪單"
    void fcImageBtn1Click();
    void bsSkinMonthCalendar1DblClick();
    void GradBtn49Click();  // "結束"
    void sPubNum_00Click(int code);

    bool voidedView() const { return m_voided; }
    int keypadTarget() const { return m_target; }  // 1 date, 2 register, 3 number

    // A test's stand-in for the label and bill reprint window over the loaded lines (empty: the
    // real window, shown modally).
    static inline std::function<void()> TagQty_PrnS_Hook;
    // A test's stand-in for the sale screen's member lookup of Edit13 (empty: the real lookup).
    static inline std::function<void()> Get_Vip_Hook;

    QLineEdit* Ed_Date = nullptr;
    QLineEdit* Ed_Mch_No = nullptr;
    QLineEdit* EdKeyIn = nullptr;
    TwwDBGridEx* wwDBGridEx1 = nullptr;
    TwwDBGridEx* wwDBGridEx2 = nullptr;
    QSqlQueryModel* CDS_Main = nullptr;
    QSqlQueryModel* CDS_Mast = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QGroupBox* bsSkinRadioGroup1 = nullptr;
    QRadioButton* Reason[2] = {};
    TGradBtn* GradBtn1 = nullptr;
    TGradBtn* GradBtn2 = nullptr;
    TGradBtn* GradBtn3 = nullptr;
    TGradBtn* GradBtn4 = nullptr;
    TGradBtn* GradBtn5 = nullptr;
    TGradBtn* GradBtn6 = nullptr;
    TGradBtn* GradBtn49 = nullptr;
    QPushButton* fcImageBtn1 = nullptr;
    QCalendarWidget* bsSkinMonthCalendar1 = nullptr;
    QList<TGradBtn*> sPubNum;

protected:
    bool previewKey(QKeyEvent* e, QObject* target) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildLayout();
    void list(bool voided);
    void focusField(int target);
    void leaveToSale();  // the sale pair and the first product type's classes on the touch panel
    QString salNo() const;
    QString m_conn;
    QString m_keypad;
    int m_target = 3;
    bool m_voided = false;
    bool m_shown = false;
};

inline TFChk_MchIP* FChk_MchIP = nullptr;
