#pragma once
// Function-key audit rows (LOC_KEY), the station status row (LOC_ST), the amount prompt and the
// price-barcode prefix test of the sale screen, as plain functions. The sale screen's methods of
// the same names pass its fields in.
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>
#include <span>

// One audit code and its text.
struct AuditKey {
    const char* type;  // KEY_TYPE, five digits
    const char* name;  // KEY_NAME (UTF-8)
};

namespace Audit {
inline constexpr AuditKey Drawer{"00001", "開錢櫃"};
inline constexpr AuditKey Unregistered{"00002", "未鍵檔/暫用"};
inline constexpr AuditKey Manager{"00003", "MGR(管理)"};
inline constexpr AuditKey DeleteLine{"00004", "單一刪除"};
inline constexpr AuditKey VoidSale0{"00005", "整張作廢_0"};
inline constexpr AuditKey VoidSale1{"00005", "整張作廢_1"};
inline constexpr AuditKey StampPrice{"00007", "印花價"};
inline constexpr AuditKey ManualAmount{"00008", "手動金額"};
inline constexpr AuditKey AllowanceAll{"00015", "折讓_全"};
inline constexpr AuditKey AllowanceLine{"00016", "折讓_單"};
inline constexpr AuditKey AllowanceCancel{"00017", "折讓_棄"};
inline constexpr AuditKey DiscountAll{"00018", "折扣_全"};
inline constexpr AuditKey DiscountLine{"00019", "折扣_單"};
inline constexpr AuditKey OnAccount{"00030", "賒帳"};
inline constexpr AuditKey DisplayFee{"00031", "陳列費"};
inline constexpr AuditKey Institution{"00032", "機關銷售"};
inline constexpr AuditKey CardRead{"00033", "IC禮卷讀取"};
inline constexpr AuditKey CardTopUp{"00034", "IC禮卷存值"};
inline constexpr AuditKey CardCancel{"00035", "IC取消作業"};
inline constexpr AuditKey Hold{"00036", "暫存訂單"};
inline constexpr AuditKey Recall{"00037", "訂單取回"};
inline constexpr AuditKey SaleReturn{"00038", "銷/退"};
inline constexpr AuditKey Gift{"00039", "贈"};
inline constexpr AuditKey Exchange{"00040", "兌換作業"};
inline constexpr AuditKey ShoppingCard{"00041", "輸入購物卡"};
inline constexpr AuditKey CardShoppingCard{"00042", "IC輸入購物卡"};
inline constexpr AuditKey PointsCash{"00043", "點數現金"};
}  // namespace Audit

// Every audit code of the program, in code order.
std::span<const AuditKey> auditKeys();

// The sale-screen fields an audit row takes.
struct AuditFields {
    QString salDate;  // business date Edit1, ROC "YYY/MM/DD"
    QString salNo;    // five-digit daily sale sequence Edit2
    QString mchNo;    // register number Edit6
    QString classNo;  // shift number Edit8
    QString manCode;  // cashier number Edit4
};

// Writes one audit row, SAL_TIME the clock's "HH:MM:SS". A row of the same date, time and code
// is replaced, so a second use of the same key within one second leaves one row. One
// transaction; on a database error nothing changes and the result is false with *error set.
bool App_Key_Type(const QSqlDatabase& db, const AuditFields& f, const QString& keyType, const QString& keyName,
                  QString* error = nullptr);
bool App_Key_Type(const QSqlDatabase& db, const AuditFields& f, const AuditKey& key, QString* error = nullptr);

// The station status: LOC_ST holds exactly this one row afterwards. One transaction; on a
// database error the earlier row stays and the result is false with *error set.
bool Chk_Login(const QSqlDatabase& db, const QString& state, const QString& text, QString* error = nullptr);
// The statuses the program writes.
namespace StationStatus {
inline constexpr const char* OffLine = "L";  // "離線..."
inline constexpr const char* Working = "I";  // "作業..."
inline constexpr const char* Ended = "C";    // "結束..."
QString text(const QString& state);          // the sMem of a status letter; empty for others
}  // namespace StationStatus

// Asks the cashier for an amount (mode 0, the only mode) with the item's name in the dialog's
// name line; keeps the digits of the answer in order. An answer without digits asks again; an
// empty answer gives the empty text. Other modes give the empty text without asking.
QString Get_Sea(int mode, const QString& pdcName);

// "Y" when codes beginning with the two-character prefix carry a price: the extra prefix
// (Sea_TT_Prefix, from "*TT") when it equals the prefix, else the stored sData of the row
// "*" + prefix, else "N".
QString Chk_Sea(const QSqlDatabase& db, const QString& prefix, const QString& extraPrefix);
// The same rule with the row read by sdata (the stored text of the row with that ID_NO; empty
// when there is none or it cannot be read).
QString Chk_Sea(const QString& prefix, const QString& extraPrefix,
                const std::function<std::optional<QString>(const QString& idNo)>& sdata);
QString Chk_Sea(const QString& prefix);  // on DM->Database1() with Sea_TT_Prefix

// The back-office product search hook: always the empty text.
QString Get_Plu(const QString& code);
