// The customer displays: the pole display of the four models and the second screen, fed with
// the sale screen's values whenever the content changes.
#include "sale/UPos_Shet.h"

#include "core/Globals.h"
#include "core/LogErr.h"
#include "core/StationValues.h"
#include "output/CustDisplay.h"
#include "output/DisplayLink.h"
#include "output/U2Screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QSerialPort>

namespace {

const QString kDisplayError = QStringLiteral("客顯異常.....");

CustDisplay::Fields fieldsOf(const TFPos_Shet* w)
{
    CustDisplay::Fields f;
    f.lineNo = Line_No;
    f.saleQtyTotal = Tot_Qty;
    f.lineCount = Line_Count;
    f.salNo = w->Edit2->text();
    f.tot = w->Ed_Tot->text();
    f.accTot = w->Ed_AccTOT->text();
    f.qty = w->Ed_Qty->text();
    f.price = w->ED_Price->text();
    f.amt = w->ED_AMT->text();
    f.pdcName = w->Ed_Pdc_Name->text();
    f.relRcv = w->Ed_Rel_Rcv->text();
    f.change = w->Ed_Change->text();
    f.buyerNo = w->Edit11->text();
    f.cardNo = w->Edit13->text();
    f.upointAmt = w->ED_VIP_UPOINT_AMT->text();
    f.npoint = w->Ed_Vip_NPOINT->text();
    f.icAvail = IC_Avail;
    return f;
}

}  // namespace

DisplayLink* TFPos_Shet::displayLink()
{
    if (!m_displayLink) {
        m_displayLink = new DisplayLink(this);
        m_displayLink->onError = [this](const QString& detail) { displayError(detail); };
        // A four-line display that took its content clears an earlier error.
        m_displayLink->onWritten = [this](const DisplayLink::Job& j) {
            if (j.port == Disp_Com_FJ && (Disp_Type == 3 || Disp_Type == 5))
                Label12->clear();
        };
    }
    return m_displayLink;
}

void TFPos_Shet::displayError(const QString& detail)
{
    // Shown and logged; the sale and the settle go on.
    Label12->setText(kDisplayError);
    try {
        Log_Err(kDisplayError + QLatin1Char(' ') + detail);
    } catch (const std::exception&) {
    }
}

void TFPos_Shet::Disp_Com_Open(int mode)
{
    if (Disp_Com_Open_Hook) {
        Disp_Com_Open_Hook(mode);
        return;
    }
    if (Disp_Port > 0 && Disp_Type > 0) {
        switch (Disp_Type) {
        case 1: Disp_Com_Open_GE(mode); break;
        case 2: Disp_Com_Open_FJ(mode); break;
        case 3: Disp_Com_Open_WD(mode); break;
        case 5: Disp_Com_Open_WDA(mode); break;
        default: break;  // type 4 has no driver
        }
    }
    if (Scr2_On == QLatin1String("Y"))
        Disp_2Screen(mode);
}

void TFPos_Shet::displayWrite(int type, int mode)
{
    try {
        const std::optional<QByteArray> bytes = CustDisplay::bytesFor(type, mode, fieldsOf(this));
        if (!bytes)
            return;
        DisplayLink::Job j;
        j.port = type == 1 ? Disp_Com_GE : Disp_Com_FJ;
        // Each component keeps its own port until the parameter load sets one: 1 and 4.
        const int own = portNumber(j.port);
        j.comNumber = own > 0 ? own : (type == 1 ? 1 : 4);
        j.dtrRtsOn = type == 1;
        j.bytes = *bytes;
        j.holdMs = (type == 3 || type == 5) ? 100 : 0;
        displayLink()->enqueue(j);
        if ((type == 3 || type == 5) && mode == 6)
            Disp_Hold = 6;  // the card balance stays until the next refresh but one
    } catch (const std::exception& e) {
        displayError(QString::fromUtf8(e.what()));
    }
}

void TFPos_Shet::Disp_Com_Open_GE(int mode) { displayWrite(1, mode); }
void TFPos_Shet::Disp_Com_Open_FJ(int mode) { displayWrite(2, mode); }
void TFPos_Shet::Disp_Com_Open_WD(int mode) { displayWrite(3, mode); }
void TFPos_Shet::Disp_Com_Open_WDA(int mode) { displayWrite(5, mode); }

void TFPos_Shet::Disp_2Screen(int mode)
{
    Label12->clear();
    try {
        if (!F2Screen)
            return;
        F2Screen->refreshLines();
        if (const auto t = CustDisplay::secondScreen(mode, fieldsOf(this)))
            F2Screen->showLines(t->label1, t->label2);
    } catch (const std::exception& e) {
        displayError(QString::fromUtf8(e.what()));
    }
}
