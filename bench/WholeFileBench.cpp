// What the checked whole-file write costs a settle: the print choice writes QTY.ini through it at
// every sale. Timed: one write of a QTY.ini-sized file (temporary file, its sync, the rename, the
// folder's sync), in a folder on the disk the benchmark runs from (the current folder, or
// POS_BENCH_DIR; a tmpfs would not sync at all):
//   build/bench/bench_WholeFileBench --benchmark_repetitions=20 --benchmark_report_aggregates_only=true
#include "platform/WholeFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

void BM_QtyIniWrite(benchmark::State& state)
{
    const QString base = qEnvironmentVariable("POS_BENCH_DIR", QDir::currentPath());
    QTemporaryDir dir(base + QStringLiteral("/whole-file-bench-XXXXXX"));
    if (!dir.isValid()) {
        state.SkipWithError("no folder to write in");
        return;
    }
    const QString path = dir.filePath(QStringLiteral("QTY.ini"));
    const QByteArray text = "[Seek]\r\nsDate1=1\r\nsDate2=0\r\nsDate3=1\r\n";
    QString error;
    for (auto _ : state) {
        if (!WholeFile::write(path, text, &error)) {
            state.SkipWithError(error.toLocal8Bit().constData());
            return;
        }
    }
}
BENCHMARK(BM_QtyIniWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
