// What one head-office reply costs the station at most: the time and memory of loading its
// data packet, for a chain's whole product table (100,000 products of 27 columns) and for
// the packets shaped to cost most within what one packet may hold (empty rows up to the
// values bound, rows of the most fields, the most values of text filling the longest reply,
// one tag of attributes filling it, which is refused).
// Counters: bytes and values of the packet, MiB the loaded dataset holds (heap) and the peak
// resident MiB above the memory before the load (the head office's copy of the reply stands
// in the same process and is not counted).
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_RemotePacketBench
#include "core/ClientDataSet.h"
#include "core/FrmDataModHttp.h"
#include "platform/ProgramFolder.h"
#include "tests/support/FakeHeadOffice.h"
#include "tests/support/HeadOfficeProducts.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <memory>

namespace {

constexpr qsizetype kLongestReply = qsizetype(48) * 1024 * 1024;

// A line of /proc/self/status in KiB.
double statusKiB(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(key))
            return l.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Gives freed memory back and starts counting the peak resident memory again from now, so
// that each run sees the memory it takes itself; returns the resident KiB.
double settle()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    return statusKiB("VmRSS:");
}

// Bytes the program holds from the heap.
double heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

double peakMiB(double rssBefore) { return (statusKiB("VmHWM:") - rssBefore) / 1024; }

QByteArray intFields(int n)
{
    QByteArray x;
    for (int i = 0; i < n; ++i)
        x += "<FIELD attrname=\"F" + QByteArray::number(i) + "\" fieldtype=\"i4\"/>";
    return x;
}

QByteArray emptyRowsAtTheBound()
{
    return FakeHeadOffice::packet(intFields(100), QByteArray("<ROW/>").repeated(ClientDataSet::kMaxValues / 100));
}

QByteArray widestRowsAtTheBound()
{
    const int fields = ClientDataSet::kMaxFields;
    QByteArray row = "<ROW";
    for (int i = 0; i < fields; ++i)
        row += " F" + QByteArray::number(i) + "=\"1\"";
    row += "/>";
    return FakeHeadOffice::packet(intFields(fields), row.repeated(ClientDataSet::kMaxValues / fields));
}

// The most memory a packet may take: the most values, each a short text, filling the longest
// reply.
QByteArray mostTextAtTheBound()
{
    const int fields = ClientDataSet::kMaxFields;
    const qsizetype rows = ClientDataSet::kMaxValues / fields;
    QByteArray list;
    for (int i = 0; i < fields; ++i)
        list += "<FIELD attrname=\"F" + QByteArray::number(i) + "\" fieldtype=\"string\" WIDTH=\"20\"/>";
    const QByteArray empty = FakeHeadOffice::packet(list, "");
    qsizetype names = 0;
    for (int i = 0; i < fields; ++i)
        names += 6 + QByteArray::number(i).size();  // ' Fi=""'
    const qsizetype perRow = (kLongestReply - empty.size()) / rows - 6;  // "<ROW/>"
    const QByteArray text((perRow - names) / fields, 'x');
    QByteArray row = "<ROW";
    for (int i = 0; i < fields; ++i)
        row += " F" + QByteArray::number(i) + "=\"" + text + "\"";
    row += "/>";
    const qsizetype rowsAt = empty.indexOf("</ROWDATA>");
    return empty.left(rowsAt) + row.repeated(rows) + empty.mid(rowsAt);
}

QByteArray oneTagOfAttributes()
{
    QByteArray x = FakeHeadOffice::packet(R"(<FIELD attrname="A" fieldtype="i4"/>)", "<ROW");
    x.chop(x.size() - x.lastIndexOf("<ROW") - 4);
    for (int i = 0; x.size() + 48 < kLongestReply; ++i)
        x += " a" + QByteArray::number(i) + "=\"\"";
    return x + "/></ROWDATA></DATAPACKET>";
}

void load(benchmark::State& state, const QByteArray& packet, bool loads)
{
    double held = 0, peak = 0;
    qsizetype values = 0;
    for (auto _ : state) {
        const double rssBefore = settle();
        const double heapBefore = heapBytes();
        {
            ClientDataSet ds;
            QString why;
            if (ds.loadFromXml(packet, &why) != loads) {
                state.SkipWithError(qPrintable(why));
                return;
            }
            values = qsizetype(ds.RecordCount()) * ds.fieldCount();
            held = (heapBytes() - heapBefore) / (1024 * 1024);
            peak = peakMiB(rssBefore);
        }
    }
    state.counters["bytes"] = double(packet.size());
    state.counters["values"] = double(values);
    state.counters["held_MiB"] = held;
    state.counters["peak_MiB"] = peak;
}

void BM_ProductTable(benchmark::State& state) { load(state, HeadOfficeProducts::packet(100000), true); }
BENCHMARK(BM_ProductTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_EmptyRowsAtTheBound(benchmark::State& state) { load(state, emptyRowsAtTheBound(), true); }
BENCHMARK(BM_EmptyRowsAtTheBound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_WidestRowsAtTheBound(benchmark::State& state) { load(state, widestRowsAtTheBound(), true); }
BENCHMARK(BM_WidestRowsAtTheBound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_MostTextAtTheBound(benchmark::State& state) { load(state, mostTextAtTheBound(), true); }
BENCHMARK(BM_MostTextAtTheBound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_OneTagOfAttributesRefused(benchmark::State& state) { load(state, oneTagOfAttributes(), false); }
BENCHMARK(BM_OneTagOfAttributesRefused)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// The whole way of a reply: received from a head office on 127.0.0.1 and loaded.
void BM_ProductTableThroughHeadOffice(benchmark::State& state)
{
    QTemporaryDir dir;
    ProgramFolder::setHomeOverride(dir.path());
    FakeHeadOffice ho;
    ho.writeSettings(dir.path());
    auto http = std::make_unique<TDataModHttp>();
    QByteArray table = HeadOfficeProducts::packet(100000);
    double peak = 0;
    for (auto _ : state) {
        ho.answer(table);
        const double rssBefore = settle();
        ClientDataSet ds;
        http->Http_Query(ds, QStringLiteral("select * from product"));
        peak = peakMiB(rssBefore);
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    state.counters["bytes"] = double(table.size());
    state.counters["peak_MiB"] = peak;
    ProgramFolder::setHomeOverride(QString());
}
BENCHMARK(BM_ProductTableThroughHeadOffice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
