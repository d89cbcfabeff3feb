#pragma once
// What the customer pole displays and the second screen show, as bytes and texts: plain
// composition from the sale screen's values, one function per display model.
#include <QByteArray>
#include <QString>

#include <optional>

namespace CustDisplay {

// The sale screen's values a display shows.
struct Fields {
    int lineNo = 0;           // Line_No
    qint64 saleQtyTotal = 0;  // Sale_Qty_Total
    int lineCount = 0;        // lines of the open sale
    QString salNo;            // Edit2
    QString tot;              // Ed_Tot
    QString accTot;           // Ed_AccTOT
    QString qty, price, amt;  // Ed_Qty, ED_Price, ED_AMT
    QString pdcName;          // Ed_Pdc_Name
    QString relRcv;           // Ed_Rel_Rcv
    QString change;           // Ed_Change
    QString buyerNo;          // Edit11
    QString cardNo;           // Edit13
    QString upointAmt;        // ED_VIP_UPOINT_AMT
    QString npoint;           // Ed_Vip_NPOINT
    QString icAvail;          // IC_Avail
};

// Type 1 (two lines, ESC H line commands): every byte the call writes, in order.
QByteArray typeGE(int mode, const Fields& f);
// Type 2 (two plain lines): the one 40-byte write.
QByteArray typeFJ(int mode, const Fields& f);
// Types 3 and 5 (four lines of 29 bytes, ESC q A..D): the one write.
QByteArray typeWD(int mode, const Fields& f);
// The bytes of a display type for a mode; nullopt for a type without a driver (0, 4, above 5).
std::optional<QByteArray> bytesFor(int type, int mode, const Fields& f);

// The two text lines of the second screen; nullopt for the modes that change nothing (3 to 6).
struct ScreenText {
    QString label1, label2;
};
std::optional<ScreenText> secondScreen(int mode, const Fields& f);

}  // namespace CustDisplay
