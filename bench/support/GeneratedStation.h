#pragma once
// The start of a benchmark program over stored sales: a fresh station folder, its database
// filled by the sales generator and the scratch tables made as at program start, then every
// registered benchmark.
#include "bench/support/SaleGenerator.h"

#include <functional>

class ScriptedDialogs;

// What a benchmark program adds around its runs: setUp after the sales are stored (false: the
// program ends with 1), tearDown after the runs, before the station goes.
struct GeneratedRunHooks {
    std::function<bool()> setUp;
    std::function<void(const ScriptedDialogs&)> tearDown;
};

// Runs the benchmarks; the exit code of the program (1 when the station or its sales cannot be made).
int runOnGeneratedSales(int argc, char** argv, const SaleGenOptions& o, const GeneratedRunHooks& hooks = {});
