#pragma once
#include <QString>

// The companion programs the station starts and watches: file name in the program folder and the
// window class it listens under (platform/Companions.h). One place, so every window uses the same.
struct CompanionName {
    const char* file;
    const char* windowClass;
};

namespace Companion {
inline constexpr CompanionName OnLineUpload{"PosUploadOnLine", "TFUploadOnLine"};
inline constexpr CompanionName BatchOnLineUpload{"PosUploadBatchOnLine", "TFUploadBatchOnLine"};
inline constexpr CompanionName MemberUpload{"PosUploadMember", "TFUploadMember"};
inline constexpr CompanionName BatchUpload{"PosUploadBatch", "TFUploadBatch"};
inline constexpr CompanionName PrintServer{"PosPrintServer", "TFPrintServer"};
inline constexpr CompanionName DataDownload{"PosDownload", "TFDownload"};
inline constexpr CompanionName Update{"PosUpdate", "TFUpdate"};
inline constexpr CompanionName ShutDown{"PosShutDown", "TFShutDown"};
inline constexpr CompanionName InvoicePrint{"PosInvPrint", "TFInvPrint"};
// Prints a three-part invoice again on the wide printer, from the sale named in FormTeskel.ini.
inline constexpr CompanionName ThreePartInvoicePrint{"PosInvPrintLQ", "TFInvPrintLQ"};
// Loads the sale's top-up onto the stored-value card: card number, amount, access code.
inline constexpr CompanionName CardTopUp{"PosUseCard", "TFUseCard"};
// Hands an institution sale to head office and answers in Varrow.ini.
inline constexpr CompanionName InstitutionSale{"PosInstSale", "TFInstSale"};
// Data transfer between the station and the back office, started from the maintenance menu:
// station to back office (key 7) and back office to station (key 9).
inline constexpr CompanionName FrontToBack{"PosToBack", "TFToBack"};
inline constexpr CompanionName BackToFront{"PosToFront", "TFToFront"};
// The report viewer library the invoice print companion loads.
inline constexpr const char* ReportViewerLib = "libPosRptView.so";
}  // namespace Companion
