// Item entry (KeyIN_PUB): a code typed, scanned or put into Ed_ID by a button becomes a priced
// line of the open sale, or is refused with its message and sound.
#include "sale/UPos_Shet.h"

#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/StationLink.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/Clock.h"
#include "platform/SilentRefusal.h"
#include "platform/Sound.h"
#include "sale/EntryRules.h"
#include "sale/ItemLine.h"
#include "sale/OpenSaleTable.h"
#include "sale/PdcLookup.h"
#include "sale/PosAudit.h"
#include "sale/ShetLinks.h"

#include <QFrame>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <stdexcept>

namespace {

const QString kEnter = QStringLiteral("\r\r請按 [Enter] 鍵繼續.");

// Resets a value on every way out of the entry, also a refusal that ends the event.
struct Restore {
    std::function<void()> undo;
    ~Restore() { undo(); }
};

}  // namespace

PdcLookup& TFPos_Shet::pdcLookup()
{
    if (!m_pdcLookup)
        m_pdcLookup = std::make_unique<PdcLookup>(DM->Database1());
    return *m_pdcLookup;
}

void TFPos_Shet::playOrWarn(const QString& file, const QString& missingText)
{
    if (SoundFiles::exists(file))
        Voice_Play(file);
    else
        Msg_Box(missingText);
}

void TFPos_Shet::KeyIN_PUB()
{
    // No line joins a sale being saved, and the entry never runs inside itself (a message box
    // of an entry lets timers and the scanner run under it).
    if (Save_Busy == 1 || m_inEntry) {
        sound().beep();
        return;
    }
    // A database server that went away and came back is reconnected at the next entry; while it
    // is still away the entry ends with the station's own message, the open sale kept.
    if (DM && !DM->Database1_Ready())
        throw std::runtime_error(StationLink::lostMessage().toStdString());
    // Without a sale number (the day's sequence used up) nothing is sold; that was told once.
    Chk_Sale_No();
    m_inEntry = true;
    Restore busy{[this] { m_inEntry = false; }};
    bool keepText = false;
    Restore done{[this, &keepText] {
        if (keepText)
            return;
        Ed_ID->clear();
        Ed_ID->setFocus();
    }};
    // A save whose outcome is unknown may have stored the sale as it stands: nothing joins it
    // until it is looked up (one an earlier run left is looked up again first).
    if (!Ed_ID->text().isEmpty() && FPOS_Rcv && !FPOS_Rcv->Look_Up_Kept_Save() && Refused_Until_Save_Checked())
        return;

    // 1. Zero-price hold.
    if (Zero_Price_Hold == 1 && OpenSaleTable::lineCount(DM->Tmp_Database()) > 0) {
        if (EntryRules::wholeOr0(ED_Price->text()) == 0 && Ed_Sal_Code->text() != QStringLiteral("贈")) {
            sound().beep();
            sound().beep();
            Ed_ID->clear();
            Msg_Box(QStringLiteral("<單價>不可為零...... ") + kEnter);
            return;
        }
        Zero_Price_Hold = 0;
        Ed_Mess->clear();
    }

    // 2.
    QString text = Ed_ID->text();
    if (text.isEmpty()) {
        keepText = true;
        return;
    }

    // 3. Refused length.
    const int a32 = Publ_Int(QStringLiteral("A32"));
    if (a32 != 0 && EntryRules::byteLength(text) == a32) {
        Msg_Box(QStringLiteral("<條碼長度>不可為") + QString::number(a32) + QStringLiteral("...... ") + kEnter);
        return;
    }

    // 4. Clean-up rules.
    const EntryRules::Cleaned cleaned = EntryRules::cleanUp(
        text, {Publ_Text(QStringLiteral("A42")) == "Y", Publ_Text(QStringLiteral("LN2")) == "Y",
               Publ_Text(QStringLiteral("LN7")) == "Y", Publ_Int(QStringLiteral("UPA"))});
    text = cleaned.text;

    // 5. Start of a sale: what the cashier set while no sale was open is kept over the new sale.
    if (Sal_New == 1) {
        const QString member = Edit13->text(), take = Take_Type->text(), buyer = Edit11->text();
        const QString psale = Ed_Psale_sw->text(), panel6 = StatusBar1->panel(6);
        // A card read with no sale open is this sale's: its holder's tax flag and password too.
        const QString holderTax = Vip_Tax_YN, holderPass = Vip_ICPass_YN, holderWord = Vip_ICPass;
        // Lines an ended sale left in the scratch go first: told, and no item, while they cannot.
        if (Chg_Sal_No.isEmpty() && !clearClick())
            return;
        if (FPOS_Rcv) {
            FPOS_Rcv->Pa_Mess->hide();
            FPOS_Rcv->Clear_Amt();
        }
        Sal_New = 0;
        Ed_ID->setText(text);
        if (Vip_Keep == "Y") {
            Edit13->setText(member);
            Take_Type->setText(take);
            ShetLinks::getVip(this);
        }
        if (Tax_Keep == "Y") {
            Edit11->setText(buyer);
            Edit18->setText(buyer);
        }
        if (Card_Keep == "Y") {
            StatusBar1->setPanel(6, panel6);
            if (!IC_Card_No.isEmpty()) {
                Vip_Tax_YN = holderTax;
                Vip_ICPass_YN = holderPass;
                Vip_ICPass = holderWord;
            }
        }
        if (Psale_Keep == "Y")
            Ed_Psale_sw->setText(psale);
        Vip_Keep.clear();
        Tax_Keep.clear();
        Card_Keep.clear();
        Psale_Keep.clear();
    }

    // 6. Member card.
    if (cleaned.memberCard) {
        Vip_Card_Prefix = Publ_Text(QStringLiteral("A61"));
        Edit13->setText(EntryRules::memberCode(text));
        Ed_ID->clear();
        Vip_Inq_Mode = 1;
        ShetLinks::getVip(this);
        return;
    }

    // 7. Amount prefix.
    const EntryRules::AmountPrefix prefix = EntryRules::splitAmountPrefix(text);
    text = prefix.code;

    // 8. Scan sound.
    if (Publ_Text(QStringLiteral("A36")) == "Y")
        playOrWarn(Publ_Text(QStringLiteral("A37")), QStringLiteral("<無此音效檔.3>..") + kEnter);

    // 9.
    const QString entered = text;

    // 10. Price barcode: a price prefix on 13 characters that no product holds whole.
    PdcLookup& lookup = pdcLookup();
    QString error;
    // Steps 10 to 13 read the station database in one transaction, ended before any message.
    KeptReads::Batch reads = lookup.batch();
    auto dbFailed = [&] {
        reads.end();
        Msg_Box(QStringLiteral("商品資料讀取失敗: ") + error + kEnter);
    };
    bool priceBarcode = false;
    qint64 embeddedPrice = 0;
    auto publData = [&lookup](const QString& idNo) -> std::optional<QString> {
        std::optional<QString> sdata;
        QString ignored;  // a row that cannot be read counts as no price prefix
        if (!lookup.publData(idNo, &sdata, &ignored))
            return std::nullopt;
        return sdata;
    };
    if (EntryRules::byteLength(text) == 13 && Chk_Sea(text.left(2), Sea_TT_Prefix, publData) == "Y") {
        bool holds = false;
        if (!lookup.productHolds(text, &holds, &error))
            return dbFailed();
        if (!holds) {
            const EntryRules::PriceBarcode pb = EntryRules::splitPriceBarcode(text, Publ_Int(QStringLiteral("A49")));
            const auto price = EntryRules::wholeNumber(pb.priceText);
            if (!price) {
                reads.end();
                Msg_Box(QStringLiteral("<條碼價格>不是整數..(") + pb.priceText + QStringLiteral(")") + kEnter);
                return;
            }
            priceBarcode = true;
            embeddedPrice = *price;
            text = pb.lookup;
        }
    }

    // 11. Package barcode.
    std::optional<PackageRow> package;
    if (!lookup.findPackage(text, &package, &error))
        return dbFailed();
    QString key = package ? package->prodId : text;

    // 12.
    if (Publ_Text(QStringLiteral("A50")) == "Y" && EntryRules::byteLength(text) == 8) {
        text = EntryRules::a50Code(text);
        key = text;
    }

    // 13. The product.
    std::optional<ProductRow> product;
    if (!lookup.findProduct({key, text, Publ_Text(QStringLiteral("A39")) == "Y"}, &product, &error))
        return dbFailed();
    reads.end();

    // 14. Not found.
    if (!product) {
        if (Line_No == 0)
            clear_Sub();
        Ed_Mess->setText(key + QStringLiteral("      ") + QStringLiteral("<無此商品代號....>"));
        playOrWarn(Publ_Text(QStringLiteral("MU1")), QStringLiteral("<無此音效檔>..") + kEnter);
        if (Voice_On == "Y") {
            Voice_Text = QStringLiteral("無此商品代號");
            Timer_Voice->start();
        }
        const QString msg = QStringLiteral("<無此商品代號....>..(") + key + QStringLiteral(")");
        if (Publ_Text(QStringLiteral("PP1")) == "1")
            Msg_Box(msg);
        else
            Msg_BoxF6(msg);
        return;
    }
    const ProductRow& p = *product;

    // 15. Stopped product.
    if (p.stopCode == "1") {
        playOrWarn(Stop_Sound, QStringLiteral("<無此音效檔>..") + kEnter);
        Msg_Box(QStringLiteral("為停用or淘汰品..(") + text + QStringLiteral(")") + QStringLiteral("\r") + p.pdcName +
                kEnter);
        return;
    }
    // 16. The temporary key switched off.
    if (p.barCode == "2999" && Tmp_Key_On == "N" && Vip_OK_YN == "N") {
        playOrWarn(Stop_Sound, QStringLiteral("<無此音效檔>..") + kEnter);
        Msg_Box(QStringLiteral("<暫用鍵>禁止使用..") + kEnter);
        return;
    }

    // 17.
    if (Line_No == 0)
        Edit7->setText(posClock().now().time().toString(QStringLiteral("HH:mm")));

    // 18. A repeated product merges into its line. A price barcode merges only into a line
    // of its own price: merging into another would charge the first label's price.
    if (Publ_Text(QStringLiteral("A63")) == "Y" && EntryRules::byteLength(text) > 4 && Prn_Mode == 0) {
        QSqlQuery q(DM->Tmp_Database());
        q.prepare(priceBarcode ? QStringLiteral("SELECT Ord_No FROM Pos_Data WHERE Bar_Code = ? AND U_Price = ? "
                                                "ORDER BY CAST(Ord_No AS INTEGER) LIMIT 1")
                               : QStringLiteral("SELECT Ord_No FROM Pos_Data WHERE Bar_Code = ? "
                                                "ORDER BY CAST(Ord_No AS INTEGER) LIMIT 1"));
        q.addBindValue(text);
        if (priceBarcode)
            q.addBindValue(QString::number(embeddedPrice));
        if (!q.exec()) {
            error = q.lastError().text();
            return dbFailed();
        }
        if (q.next()) {
            const QString ordNo = q.value(0).toString();
            q.finish();
            if (Pos_Locate(ordNo)) {
                Show_Pub();
                const qint64 qty = EntryRules::wholeOr0(Ed_Qty->text()) + 1;
                Ed_Qty->setText(QString::number(qty == 0 ? 1 : qty));
                Tmp_Upd = 1;
                AMT_PUB();
                Tmp_App();
                return;
            }
        }
    }

    // 19-25. A new line from the product (and the package).
    const bool openPrice = ItemLine::isOpenPrice(p) || entered == "2999";
    const bool floatingCost = p.pPu2 == "0";
    ItemLine::Context ctx;
    ctx.a96 = Price_Area;
    ctx.cpd = Publ_Text(QStringLiteral("CPD"));
    ctx.cpm = Vip_Price_Mode;
    ctx.member = Edit13->text();
    ctx.memberClass = Ed_CLASS_ID->text();
    ctx.vipTaxYN = Vip_Tax_YN;
    ctx.enteredCode = entered;
    std::optional<QString> classDis;
    if (ItemLine::needsClassDiscount(ctx, p) && !lookup.classDiscount(ctx.memberClass, p.pdClassId, &classDis, &error))
        return dbFailed();
    PosLine line = lineFromFields();
    ItemLine::fill(line, p, package ? &*package : nullptr, ctx, classDis);
    lineToFields(line);
    Ed_iDis_Share->setText(QStringLiteral("0"));
    Ed_iTTT_Share->setText(QStringLiteral("0"));
    Ed_Mess->clear();

    if (priceBarcode) {
        // 26.
        line = lineFromFields();
        ItemLine::setAllPrices(line, QString::number(embeddedPrice));
        lineToFields(line);
    } else {
        // 27. The temporary item: the cashier names the real product.
        const bool tempItem = entered == "2999";
        if (tempItem) {
            if (Vip_OK_YN != "Y") {
                App_Key_Type(QString::fromLatin1(Audit::Unregistered.type), QString::fromUtf8(Audit::Unregistered.name));
                QString typed;
                {
                    Scan_Target = 3;
                    Restore target{[] { Scan_Target = 0; }};
                    typed = Input_Data(QString(), QStringLiteral("輸入(未建檔)_作業"), QStringLiteral("請輸入品號:>"),
                                       QString(), 20);
                }
                Ed_TBar_Code->setText(typed);
                Ed_Pdc_Name->setText(Ed_Pdc_Name->text() + QStringLiteral("/") + typed);
            } else {
                App_Key_Type(QString::fromLatin1(Audit::DisplayFee.type), QString::fromUtf8(Audit::DisplayFee.name));
                Ed_Pdc_Name->setText(QStringLiteral("(2999)陳列費/"));
                Ed_Inv_Name->setText(QStringLiteral("(2999)陳列費/"));
            }
        }
        // 28. Open price.
        if (openPrice) {
            const ItemLine::OpenPrice op = ItemLine::openPrice(ED_Price->text(), prefix.prefix, prefix.present,
                                                               [this] { return Get_Sea(0, Ed_Pdc_Name->text()); });
            if (!op.ok) {
                Msg_Box(op.error);
                Show_Pub();
                return;
            }
            ED_Price->setText(QString::number(op.price));
            Ed_Price_Add->setText(ED_Price->text());
            if (!Input_Name.isEmpty()) {
                Ed_Taste->setText(Input_Name);
                Input_Name.clear();
            }
            const qint64 ceiling = Publ_Decimal(QStringLiteral("PUA"));
            if (Publ_Int(QStringLiteral("PUO")) == 1 && !tempItem && op.price > ceiling) {
                ED_Price->setText(QStringLiteral("0"));
                Msg_Box(QStringLiteral("浮動價大於..(") + QString::number(ceiling) + QStringLiteral(")") +
                        QStringLiteral("\r") + QStringLiteral("資料異常......") + kEnter);
                Show_Pub();
                return;
            }
            line = lineFromFields();
            ItemLine::setAllPrices(line, ED_Price->text());
            lineToFields(line);
        }
        // 29. Cost marker.
        Ed_iP_COST->setText(floatingCost ? QStringLiteral("999") : QStringLiteral("0"));
    }

    // 30. A zero price is added with a warning and holds the next entry.
    if (EntryRules::wholeOr0(ED_Price->text()) == 0 && Ed_Pdc_No->text() != "ZZZZ") {
        sound().beep();
        sound().beep();
        Ed_Mess->setText(QStringLiteral("<單價>不可為零...."));
        Zero_Price_Hold = 1;
    }

    // 31. A new line is appended, whatever the last change of a line left in Tmp_Upd.
    Tmp_Upd = 0;
    App_PUB();
    Sal_Busy = 1;
}
