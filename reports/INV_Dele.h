#pragma once
#include "core/ui/KeyPreviewDialog.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QCalendarWidget;
class QLineEdit;
class QPushButton;
class ListRows;
class QStandardItemModel;
class QTableView;
class QWidget;
class TwwDBGridEx;

// The void window of the report window: lists one business date's sales at this register and
// its voided sales, and voids the sale picked or typed after a confirmation, giving a
// stored-value card its amount back first. The void runs on a connection of its own, so the
// sale screen's timers writing through the data module stay outside its transaction.
class TFINV_Dele : public TKeyPreviewDialog {
    Q_OBJECT
public:
    explicit TFINV_Dele(QWidget* parent = nullptr);
    ~TFINV_Dele() override;

    QLineEdit *ED_Sal_date = nullptr, *ED_MCH = nullptr, *ED_NO = nullptr, *ED_Sal_NO = nullptr,
              *Ed_Sal_Amt = nullptr, *EdKeyIn = nullptr;
    TwwDBGridEx *sGrid = nullptr, *wwDBGridEx1 = nullptr;
    QTableView* DBGrid2 = nullptr;
    ListRows *QPos_Main = nullptr, *Qpos_MaiD = nullptr;  // in memory
    QStandardItemModel* CDS_Mast = nullptr;
    QCalendarWidget* bsSkinMonthCalendar1 = nullptr;
    QWidget* Panel4 = nullptr;
    QPushButton *fcImageBtn2 = nullptr, *GradBtn1 = nullptr, *GradBtn45 = nullptr, *fcImageBtn53 = nullptr,
                *fcImageBtn20 = nullptr, *fcImageBtn33 = nullptr;

    void FormShow();
    void Show_Data();
    void sGridMouseUp();
    void wwDBGridEx1MouseUp();
    void GradBtn1Click();
    void GradBtn45Click();
    void fcImageBtn2Click();
    void fcImageBtn53Click();
    void bsSkinMonthCalendar1DblClick();
    // A keypad button by its number (the two characters after "SBN" in its name).
    void SBN10MouseDown(int button);
    // Voids the sale named by ED_Sal_NO on the date ED_Sal_date.
    void voidSale();

protected:
    bool previewKey(QKeyEvent* e, QObject* target) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildControls();
    QSqlDatabase ownDb();
    void showLines(const QString& mastTable);
    void closeWindow();
    // Runs one key of the window: a key that ends on a link its check found lost lets go of the
    // window's own connection as the close does, so nothing of it waits on the link afterwards.
    void runKey(const std::function<void()>& body);
    QString m_connection;
};

inline TFINV_Dele* FINV_Dele = nullptr;
