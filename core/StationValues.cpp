/*
 * Loads the station parameters into the station-wide values and into a table of texts by code. A
 * load reads the rows, runs each catalogue code through the reading rule into that table, applies
 * the few overrides, and only then copies the texts, converted where needed, into the named
 * variables. Lookups by code read the same table, so they agree with the named values right after
 * a load, except where a value is adjusted while being copied.
 */
#include "core/StationValues.h"

#include "core/dm_POS.h"

namespace {

// The loaded text of every catalogue code.
QHash<QString, QString>& loadedTexts()
{
    // Filled with the built-in values at the first call, so a lookup before any load already has
    // an answer for each catalogue code.
    static QHash<QString, QString> texts = [] {
        QHash<QString, QString> h;
        for (const StationParam& p : stationParams())
            h.insert(QString::fromLatin1(p.code), QString::fromUtf8(p.builtIn));
        return h;
    }();
    return texts;
}

}  // namespace

QString Publ_Text(const QString& code) { return loadedTexts().value(code); }
int Publ_Int(const QString& code) { return paramInt(Publ_Text(code)); }
qint64 Publ_Decimal(const QString& code) { return paramDecimal(Publ_Text(code)); }
// An empty text, and so also a code outside the catalogue, counts as checked.
bool Publ_Checked(const QString& code) { return Publ_Text(code).trimmed() != QLatin1String("2"); }

void Apply_Station_Values(const PublRows& rows)
{
    QHash<QString, QString>& texts = loadedTexts();
    for (const StationParam& p : stationParams()) {
        const QString code = QString::fromLatin1(p.code);
        const auto it = rows.constFind(code);
        // The null pointer marks a missing row, which the reading rule treats differently from a
        // row whose sData is empty.
        texts.insert(code, paramText(p, it == rows.constEnd() ? nullptr : &it.value()));
    }
    // Every scan makes a line of its own, whatever the row holds.
    texts.insert(QStringLiteral("A27"), QStringLiteral("Y"));
    // TP and TMP share one value; TMP is read last and wins when its row exists.
    const QString tmpKey = rows.contains(QStringLiteral("TMP")) ? texts.value(QStringLiteral("TMP"))
                                                                 : texts.value(QStringLiteral("TP"));
    // Both codes are written back so that a lookup of either gives the same text. With a TP row
    // "N" and no TMP row both become "N"; a TMP row "Y" makes both "Y", and an existing TMP row
    // wins even when its text is empty.
    texts.insert(QStringLiteral("TP"), tmpKey);
    texts.insert(QStringLiteral("TMP"), tmpKey);
    // These helpers read the table, not the rows, so the overrides above must be done before the
    // first use below.
    const auto t = [&](const char* c) { return texts.value(QString::fromLatin1(c)); };
    const auto i = [&](const char* c) { return paramInt(t(c)); };
    const auto d = [&](const char* c) { return paramDecimal(t(c)); };

    Inv_Title1 = t("A01");
    Inv_Title2 = t("A02");
    Inv_Title3 = t("A03");
    Inv_Title4 = t("A04");
    Inv_Title5 = t("A05");
    Inv_Port = i("A08");
    Inv_Kind = i("A10");
    Inv_Cmd_Set = t("A12");
    Inv3_Port = i("A45");
    LQ_Printer = t("LQP");
    Inv_Line_Mode = i("INV");
    Prn_Mode = i("PRN");
    Promo_Prn = t("A28");
    Inv_Warn_Qty = i("A23");

    Disp_Type = i("CO1");
    const int portItem = i("CO2");  // the port list holds "0".."9"
    // An item outside the list falls back to 0: "3" gives port 3, "12" gives 0. Publ_Int("CO2")
    // would still give 12.
    Disp_Port = (portItem >= 0 && portItem <= 9) ? portItem : 0;
    Drawer_Port = i("CRS");
    EDC1_Bank = t("CA0");
    EDC1_Port = t("CA1");
    EDC2_Bank = t("CB0");
    EDC2_Port = t("CB1");

    Tmp_Key_On = t("TP");
    Inst_Key_On = t("K15");

    Stop_Sound = t("MU2");
    Price_Area = t("A96");
    Vip_Price_Mode = t("CPM");
    Vip_Inq_Keys = i("A26");
    // Has to follow the line above, since it copies the value just loaded; a search mode changed
    // since the last load is overwritten.
    Vip_Inq_Mode = Vip_Inq_Keys;
    Sea_TT_Prefix = t("*TT");

    Point_On = t("PO1");
    Point_Rate = t("PO2");
    Point_Cash_Rate = t("PO6");
    IC_Type = t("IC0");
    Stub_Name_Mode = i("IC1");
    Stub_On = t("IC5");
    Stub_Printer = t("ICP");

    Sal_Limit = d("REL");
    DisCount_Limit = d("RIS");
    DisTTT_Limit = d("RTT");
    Voice_On = t("A53");
    Scr2_On = t("A86");
    Store_Name = t("A93");
    Store_No = t("B03");
    Store_Tel = t("B05");
    Counter_Code = t("A99");
    PubNo_On = t("N91");
    PubNo_Host = t("N92");
    PubNo_Reset = t("N94");
    Host_Mode = t("HOS");
    Key_Detail_Prn = t("KSP");
    Shift_Printer = t("A94");

    // Values without a code of their own.
    Prn_Line_Count = 0;
    IC_Read_Done = 0;
    IC_Bal_Prn = 0;
    Inv_Com_Open = 0;
    IC_Card_Label = QStringLiteral("晶片卡:");
    Stub_Prefix.clear();
    // 0x0c is the ASCII form feed. No row feeds these stub values, so each load puts the same ones
    // back.
    Stub_Page = QByteArray("\x0c");
    Stub_LF = QByteArray("\n");
    Stub_Page_Lines = 14;
}

bool Load_Station_Values(const QSqlDatabase& db, QString* error)
{
    // A read that fails takes nothing: the values loaded before stay (only a missing row
    // gives its built-in value, and that only from a read that worked).
    PublRows rows;
    // The rows go into a local table first, so a query that fails halfway cannot leave old and new
    // values mixed.
    if (!loadPublRows(db, &rows, error))
        return false;
    Apply_Station_Values(rows);
    return true;
}

bool Load_Station_Values(QString* error)
{
    // Without a data module there is no database to ask; the values in force stay as they are.
    if (!DM) {
        if (error)
            *error = QStringLiteral("no data module");
        return false;
    }
    return Load_Station_Values(DM->Database1(), error);
}
