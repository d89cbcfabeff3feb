/*
 * Builds a product table as an XML data packet in which the values that vary are computed from the
 * product's number, so the same count gives the same bytes and a test can work out what a row
 * holds. packet() takes a packet without rows from FakeHeadOffice::packet(), cuts it before the
 * closing ROWDATA tag and puts the rows between the halves. The rows take their codes from
 * barcode(), which tests can call for the same product.
 */
#include "tests/support/HeadOfficeProducts.h"

#include "tests/support/FakeHeadOffice.h"

namespace HeadOfficeProducts {

namespace {

// The attributes packet() writes in its rows use these names, so a column changed here has to be
// changed there too.
const char* const kFields =
    R"(<FIELD attrname="PROD_ID" fieldtype="string" WIDTH="20"/>)"
    R"(<FIELD attrname="PROD_NAME" fieldtype="string" WIDTH="60"/>)"
    R"(<FIELD attrname="PROD_BARCODE" fieldtype="string" WIDTH="20"/>)"
    R"(<FIELD attrname="NOW_QTY" fieldtype="r8"/>)"
    R"(<FIELD attrname="SALE_PRICE" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)"
    R"(<FIELD attrname="PSALE_PRICE" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)"
    R"(<FIELD attrname="VIP_PRICE" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)"
    R"(<FIELD attrname="CR_PRICE" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)"
    R"(<FIELD attrname="P_PRICE" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)"
    R"(<FIELD attrname="P_PRICE2" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)"
    R"(<FIELD attrname="N_PRICE" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)"
    R"(<FIELD attrname="UNITNAME" fieldtype="string" WIDTH="10"/>)"
    R"(<FIELD attrname="TAX_KIND" fieldtype="string" WIDTH="1"/>)"
    R"(<FIELD attrname="FREE_TAX" fieldtype="string" WIDTH="1"/>)"
    R"(<FIELD attrname="HEA_TAX" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)"
    R"(<FIELD attrname="PROD_ID2" fieldtype="string" WIDTH="20"/>)"
    R"(<FIELD attrname="PROD_SNAME" fieldtype="string" WIDTH="20"/>)"
    R"(<FIELD attrname="PROVIDER_ID" fieldtype="string" WIDTH="10"/>)"
    R"(<FIELD attrname="PD_CLASSID" fieldtype="string" WIDTH="10"/>)"
    R"(<FIELD attrname="SAL_TAG" fieldtype="string" WIDTH="1"/>)"
    R"(<FIELD attrname="PD_ITEMID" fieldtype="string" WIDTH="10"/>)"
    R"(<FIELD attrname="P_PU" fieldtype="string" WIDTH="1"/>)"
    R"(<FIELD attrname="P_PU2" fieldtype="string" WIDTH="1"/>)"
    R"(<FIELD attrname="MEM_DISCOUNT" fieldtype="string" WIDTH="1"/>)"
    R"(<FIELD attrname="POINT_YN" fieldtype="string" WIDTH="1"/>)"
    R"(<FIELD attrname="STD_COST" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)"
    R"(<FIELD attrname="AVG_COST" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>)";

// num(7, 3) is "007"; a number longer than width is kept whole.
QByteArray num(int n, int width) { return QByteArray::number(n).rightJustified(width, '0'); }

// The padded remainder keeps 805 cents at "8.05" instead of "8.5". Meant for amounts from 0 up.
QByteArray cost(int cents) { return QByteArray::number(cents / 100) + '.' + num(cents % 100, 2); }

}  // namespace

// Thirteen characters: barcode(1) is "4710000000001".
QByteArray barcode(int n) { return "471" + num(n, 10); }

QByteArray packet(int count)
{
    // Names of four characters from a small set; whole-dollar prices, costs with cents; most
    // products have no second code (a null value).
    static const QByteArray kChars[] = {"綠", "紅", "烏", "龍", "奶", "茶", "果", "汁", "咖", "啡"};
    const QByteArray empty = FakeHeadOffice::packet(kFields, "");
    // With count 0 the loop does not run and the two halves join to the same empty packet again.
    const qsizetype rowsAt = empty.indexOf("</ROWDATA>");
    QByteArray x;
    x.reserve(empty.size() + qsizetype(count) * 420);
    x += empty.left(rowsAt);
    for (int n = 1; n <= count; ++n) {
        QByteArray name;
        // Picks a character for each of the last four digits of n, the last digit first: 12 gives
        // the digits 2, 1, 0, 0. Names therefore repeat after 10000 products.
        for (int k = 0, v = n; k < 4; ++k, v /= 10)
            name += kChars[v % 10];
        // Runs from 15 to 104, so the largest reduction below, 8, still leaves a price of at least
        // 7.
        const int dollars = 15 + n % 90;
        const QByteArray p = QByteArray::number(dollars);
        const auto less = [dollars](int d) { return QByteArray::number(dollars - d); };
        x.append("<ROW PROD_ID=\"P").append(num(n, 6)).append("\" PROD_NAME=\"").append(name);
        x.append("\" PROD_BARCODE=\"").append(barcode(n)).append("\" NOW_QTY=\"").append(QByteArray::number(n % 500));
        x.append("\" SALE_PRICE=\"").append(p).append("\" PSALE_PRICE=\"").append(p);
        x.append("\" VIP_PRICE=\"").append(less(5)).append("\" CR_PRICE=\"").append(p);
        x.append("\" P_PRICE=\"").append(less(8)).append("\" P_PRICE2=\"").append(less(6)).append("\" N_PRICE=\"").append(p);
        x.append("\" UNITNAME=\"瓶\" TAX_KIND=\"1\" FREE_TAX=\"N\" HEA_TAX=\"0\"");
        if (n % 10 == 0)
            x.append(" PROD_ID2=\"S").append(num(n, 6)).append('"');
        // Six bytes are two whole characters, as each of these takes three bytes in UTF-8; another
        // length could cut one in half.
        x.append(" PROD_SNAME=\"").append(name.left(6)).append("\" PROVIDER_ID=\"V").append(num(n % 300, 3));
        x.append("\" PD_CLASSID=\"C").append(num(n % 40, 2)).append("\" SAL_TAG=\"0\" PD_ITEMID=\"I").append(num(n % 120, 3));
        // 55 cents for each dollar of the price: product 1 costs 16 dollars, which gives "8.80"
        // here and "9.17" for the average cost.
        x.append("\" P_PU=\"N\" P_PU2=\"N\" MEM_DISCOUNT=\"Y\" POINT_YN=\"Y\" STD_COST=\"").append(cost(dollars * 55));
        x.append("\" AVG_COST=\"").append(cost(dollars * 55 + 37)).append("\"/>");
    }
    x += empty.mid(rowsAt);
    return x;
}

}  // namespace HeadOfficeProducts
