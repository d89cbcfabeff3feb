#pragma once
#include "core/Schema.h"

// Layouts of the station tables that the connect procedure creates when missing.
namespace SchemaStation {
const SchemaTable& INV_WORD3();
const SchemaTable& GPROMOTION();
const SchemaTable& LOC_CHG();
const SchemaTable& MESSAGE_MASTER();
const SchemaTable& PERS_USE();
const SchemaTable& LOC_MAST_ADD();
const SchemaTable& LOC_TAG_GV();
const SchemaTable& LOC_TAG();
const SchemaTable& LOC_TAG_OK();
const SchemaTable& POINT_PROMOTION();
const SchemaTable& POINT_MASTER();
const SchemaTable& FAC_PROMOTION();
const SchemaTable& PRODUCT2();
const SchemaTable& PRODITEM_PROMOTION();
const SchemaTable& PGPROMOTION();
// The member level discount bands the totals read (not among all(): made by its own step).
const SchemaTable& MEMDIS_LEVEL();
// All fifteen, in the order the procedure creates them.
std::vector<const SchemaTable*> all();

// The report views dropped at every connect, in order.
const std::vector<const char*>& reportViews();
// Tables that get CALORIE as DOUBLE PRECISION at connect (a missing one is skipped).
const std::vector<const char*>& calorieTables();
}  // namespace SchemaStation
