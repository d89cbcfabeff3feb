// What one head-office reply costs the station at most: the time and memory of loading its
// data packet, for a chain's whole product table (100,000 products of 27 columns) and for
// the packets shaped to cost most within what one packet may hold (empty rows up to the
// values bound, rows of one text field up to it in UTF-8 and in code page 950, rows of the
// most fields, the most values of text filling the longest reply, one CDATA section or
// comment of a few lengths up to the longest reply), and for shapes refused (one tag of
// attributes filling the longest reply, a document type, unclosed elements or empty rows past
// the values bound filling it, an element nested too deep carrying one attribute that fills it).
// Counters: bytes and values of the packet, MiB the loaded dataset holds (heap) and the peak
// resident MiB above the memory before the load (the head office's copy of the reply stands
// in the same process and is not counted).
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_RemotePacketBench
#include "bench/support/MemoryUse.h"
#include "core/ClientDataSet.h"
#include "core/FrmDataModHttp.h"
#include "platform/ProgramFolder.h"
#include "platform/Text950.h"
#include "tests/support/FakeHeadOffice.h"
#include "tests/support/HeadOfficeProducts.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr qsizetype kLongestReply = qsizetype(48) * 1024 * 1024;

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

// Rows of one text field, one Chinese character each, up to the values bound: the most rows a
// packet may hold, each taking a row's memory and a text's.
QByteArray oneFieldRowsAtTheBound(bool codePage950)
{
    const QString p = QString::fromUtf8(FakeHeadOffice::packet(R"(<FIELD attrname="A" fieldtype="string" WIDTH="2"/>)",
                                                                QStringLiteral("<ROW A=\"茶\"/>").toUtf8().repeated(ClientDataSet::kMaxValues)));
    return codePage950 ? Text950::encode(p) : p.toUtf8();
}

// One packet of one row whose PARAMS hold a CDATA section, or whose field list is followed by a
// comment, of the given MiB (at most the longest reply's).
QByteArray oneLongToken(qsizetype mib, bool comment)
{
    const QByteArray body(std::min(mib * 1024 * 1024, kLongestReply - 1024), 'x');
    QByteArray p = FakeHeadOffice::packet(R"(<FIELD attrname="A" fieldtype="i4"/>)", R"(<ROW A="1"/>)");
    if (comment)
        return p.replace("</METADATA>", "</METADATA><!--" + body + "-->");
    return p.replace("<PARAMS/>", "<PARAMS><![CDATA[" + body + "]]></PARAMS>");
}

// Refused shapes filling the longest reply: a document type of one long internal subset of
// entity declarations, and elements never closed.
QByteArray documentTypeFillingTheLongestReply()
{
    QByteArray subset;
    subset.reserve(kLongestReply);
    for (int i = 0; subset.size() + 512 < kLongestReply; ++i)
        subset += "<!ENTITY e" + QByteArray::number(i) + " \"&#60;ROW/&#62;&#60;ROW/&#62;\">";
    QByteArray p = FakeHeadOffice::packet(R"(<FIELD attrname="A" fieldtype="i4"/>)", "&e0;");
    return p.insert(p.indexOf("?>") + 2, "<!DOCTYPE DATAPACKET [" + subset + "]>");
}

QByteArray unclosedElementsFillingTheLongestReply()
{
    QByteArray p = FakeHeadOffice::packet(R"(<FIELD attrname="A" fieldtype="i4"/>)", "");
    p.truncate(p.indexOf("</ROWDATA>"));
    return p + QByteArray("<a>").repeated((kLongestReply - p.size()) / 3);
}

// Empty rows of one field filling the longest reply: past the values bound.
QByteArray emptyRowsFillingTheLongestReply()
{
    const QByteArray empty = FakeHeadOffice::packet(intFields(1), "");
    return FakeHeadOffice::packet(intFields(1), QByteArray("<ROW/>").repeated((kLongestReply - empty.size()) / 6));
}

// An element one level deeper than the packet's own whose one attribute fills the longest reply.
QByteArray deepElementOfOneLongAttribute()
{
    QByteArray p = FakeHeadOffice::packet(R"(<FIELD attrname="A" fieldtype="i4"/>)", R"(<ROW A="1"><a><b x=""/></a></ROW>)");
    const qsizetype at = p.indexOf("x=\"") + 3;
    return p.insert(at, QByteArray(kLongestReply - p.size() - 1024, 'x'));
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

void BM_OneFieldRowsAtTheBoundUtf8(benchmark::State& state) { load(state, oneFieldRowsAtTheBound(false), true); }
BENCHMARK(BM_OneFieldRowsAtTheBoundUtf8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_OneFieldRowsAtTheBoundCodePage950(benchmark::State& state) { load(state, oneFieldRowsAtTheBound(true), true); }
BENCHMARK(BM_OneFieldRowsAtTheBoundCodePage950)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_WidestRowsAtTheBound(benchmark::State& state) { load(state, widestRowsAtTheBound(), true); }
BENCHMARK(BM_WidestRowsAtTheBound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_MostTextAtTheBound(benchmark::State& state) { load(state, mostTextAtTheBound(), true); }
BENCHMARK(BM_MostTextAtTheBound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

// Time in step with the token's length: the bytes per second stay alike from 6 MiB to 48.
void BM_LongCdataSection(benchmark::State& state)
{
    const QByteArray packet = oneLongToken(state.range(0), false);
    load(state, packet, true);
    state.SetBytesProcessed(state.iterations() * packet.size());
}
BENCHMARK(BM_LongCdataSection)->Arg(6)->Arg(12)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_LongComment(benchmark::State& state)
{
    const QByteArray packet = oneLongToken(state.range(0), true);
    load(state, packet, true);
    state.SetBytesProcessed(state.iterations() * packet.size());
}
BENCHMARK(BM_LongComment)->Arg(6)->Arg(12)->Arg(24)->Arg(48)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_OneTagOfAttributesRefused(benchmark::State& state) { load(state, oneTagOfAttributes(), false); }
BENCHMARK(BM_OneTagOfAttributesRefused)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_DocumentTypeRefused(benchmark::State& state) { load(state, documentTypeFillingTheLongestReply(), false); }
BENCHMARK(BM_DocumentTypeRefused)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_UnclosedElementsRefused(benchmark::State& state) { load(state, unclosedElementsFillingTheLongestReply(), false); }
BENCHMARK(BM_UnclosedElementsRefused)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_TooManyValuesRefused(benchmark::State& state) { load(state, emptyRowsFillingTheLongestReply(), false); }
BENCHMARK(BM_TooManyValuesRefused)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_DeepElementOfOneLongAttributeRefused(benchmark::State& state) { load(state, deepElementOfOneLongAttribute(), false); }
BENCHMARK(BM_DeepElementOfOneLongAttributeRefused)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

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
