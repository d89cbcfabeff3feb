#pragma once
#include <QByteArray>

// Head office's PRODUCT table as its service sends it for the product test's search: a data
// packet of the 27 search columns, each product written with about 406 bytes, as a chain's
// table holds them.
namespace HeadOfficeProducts {
// The packet of products 1 to count; count 0 gives the columns without rows.
QByteArray packet(int count);
// The barcode of product number n (1-based).
QByteArray barcode(int n);
}  // namespace HeadOfficeProducts
