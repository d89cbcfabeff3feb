#pragma once
// The start of a benchmark program over stored sales: a fresh station folder, its database
// filled by the sales generator and the scratch tables made as at program start, then every
// registered benchmark.
#include "bench/support/SaleGenerator.h"

// Runs the benchmarks; the exit code of the program (1 when the station or its sales cannot be made).
int runOnGeneratedSales(int argc, char** argv, const SaleGenOptions& o);
