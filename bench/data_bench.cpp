// Packet decoding and loading against simdjson's own parse of the same text, the memory a
// loaded data set holds per row, and the change log's answers with one change in a large data
// set.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <simdjson.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "host/CheckResultServ.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/JsonWriter.h"
#include "platform/data/Packet.h"
#include "platform/rpc/RpcCodec.h"

namespace mac {
namespace {

struct FieldSpec {
  const char* name;
  FieldType type;
  int size;
};

// The service list's layout.
const std::vector<FieldSpec> kServico = {
    {"CDFILIAL", FieldType::String, 4},   {"CDCIA", FieldType::String, 4},
    {"NRVOO", FieldType::String, 5},      {"CDTRECHO", FieldType::String, 4},
    {"DTVOO", FieldType::DateTime, 0},    {"CDSERVICO", FieldType::String, 10},
    {"CDARVPROD", FieldType::String, 20}, {"NMPRODUTO", FieldType::String, 50},
    {"SGCLASSE", FieldType::String, 5},   {"CDCLASSE", FieldType::String, 4},
    {"QTSERVPREVPROD", FieldType::Float, 0}};

DataPacket ServicePacket(int rows) {
  DataPacket p;
  for (const FieldSpec& f : kServico) p.Fields.push_back({f.name, f.type, f.size});
  p.Rows.reserve(static_cast<std::size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    std::string n = std::to_string(i);
    p.Rows.push_back({Variant("0001"), Variant("0042"), Variant(std::to_string(1000 + i % 9000)),
                      Variant("GRU1"), Variant(TDateTime(46374.0 + i % 30)), Variant("SRV" + n),
                      Variant("01.02.03." + n), Variant("Refeição quente, frango com arroz nº " + n),
                      Variant(i % 2 ? "ECO" : "EXE"), Variant(i % 2 ? "Y" : "J"),
                      Variant(120.0 + i % 7 * 0.5)});
  }
  return p;
}

// A service list with persistent fields, as the screen declares it.
struct ServiceSet {
  TComponent owner{nullptr};
  TClientDataSet* cds = new TClientDataSet(&owner);
  ServiceSet() {
    for (const FieldSpec& spec : kServico) {
      TField* f = spec.type == FieldType::String     ? static_cast<TField*>(new TStringField(&owner))
                  : spec.type == FieldType::DateTime ? static_cast<TField*>(new TDateTimeField(&owner))
                                                     : static_cast<TField*>(new TFloatField(&owner));
      f->SetFieldName(spec.name);
      f->SetSize(spec.size);
      f->SetDataSet(cds);
    }
  }
};

void Report(benchmark::State& state, int rows, std::size_t bytes) {
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The mean time of a bare parse of the text, in seconds, taken the way the loop is timed.
double BareParseSeconds(const std::string& text) {
  simdjson::padded_string padded(text);
  simdjson::dom::parser parser;
  return bench::MeanSeconds([&] { return bench::ParseOnce(parser, padded); });
}

// Times the benchmark loop and reports "vs_parse": the time of one iteration over the bare
// parse of the same text.
class AgainstParse {
public:
  AgainstParse(benchmark::State& state, const std::string& text)
      : state_(state), parse_(BareParseSeconds(text)), start_(std::chrono::steady_clock::now()) {}
  ~AgainstParse() {
    const double each = bench::SecondsPerIteration(state_, start_);
    if (parse_ > 0 && each > 0) state_.counters["vs_parse"] = each / parse_;
  }

private:
  benchmark::State& state_;
  double parse_;
  std::chrono::steady_clock::time_point start_;
};

void BM_SimdjsonParse(benchmark::State& state) {
  int rows = static_cast<int>(state.range(0));
  simdjson::padded_string text(EncodePacket(ServicePacket(rows)));
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(text).get(root)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(root);
  }
  Report(state, rows, text.size());
}

void BM_DecodePacket(benchmark::State& state) {
  int rows = static_cast<int>(state.range(0));
  std::string text = EncodePacket(ServicePacket(rows));
  {
    AgainstParse ratio(state, text);
    for (auto _ : state) benchmark::DoNotOptimize(DecodePacket(text));
  }
  Report(state, rows, text.size());
}

// Decoding a packet and loading it. A caller that holds the packet shared and read-only
// (a remote result) pays for a copy of its values; one that owns it hands them over.
template <bool kShared>
void BM_DecodeAndSetData(benchmark::State& state) {
  int rows = static_cast<int>(state.range(0));
  std::string text = EncodePacket(ServicePacket(rows));
  ServiceSet set;
  {
    AgainstParse ratio(state, text);
    for (auto _ : state) {
      if constexpr (kShared) {
        auto packet = std::make_shared<const DataPacket>(DecodePacket(text));
        set.cds->SetData(*packet);
      } else {
        set.cds->SetData(DecodePacket(text));
      }
      benchmark::DoNotOptimize(set.cds->RecordCount());
    }
  }
  Report(state, rows, text.size());
}

// A server's answer carrying the packet, as the remote read receives it.
std::string AnswerText(int rows) {
  JsonWriter w;
  w.BeginObject().Key("jsonrpc").String("2.0").Key("id").Integer(1).Key("result").BeginObject();
  w.Key("status").String("ok").Key("data");
  WritePacket(w, ServicePacket(rows));
  w.EndObject().EndObject();
  return w.Take();
}

// What the remote read does with the answer's text: decode it, check the result, load the
// packet into the screen's data set.
void LoadAnswer(const std::string& text, TClientDataSet& target) {
  const Variant result = DecodeRpcResponse(text, 1, "bench");
  target.SetData(CheckResultServ(result, true, 0).Table());
}

// The remote read's path against a bare parse of the whole answer.
void BM_RemoteReadLoad(benchmark::State& state) {
  int rows = static_cast<int>(state.range(0));
  std::string text = AnswerText(rows);
  ServiceSet set;
  {
    AgainstParse ratio(state, text);
    for (auto _ : state) {
      LoadAnswer(text, *set.cds);
      benchmark::DoNotOptimize(set.cds->RecordCount());
    }
  }
  Report(state, rows, text.size());
}

// Bytes allocated on the heap, large blocks (mapped on their own) included.
std::size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// The heap a data set loaded by the remote read holds per row once the answer is gone.
void BM_MemoryPerRow(benchmark::State& state) {
  int rows = static_cast<int>(state.range(0));
  std::string text = AnswerText(rows);
  double perRow = 0;
  for (auto _ : state) {
    ServiceSet set;
    const std::size_t before = HeapInUse();
    LoadAnswer(text, *set.cds);
    const std::size_t after = HeapInUse();
    perRow = static_cast<double>(after - before) / rows;
    benchmark::DoNotOptimize(set.cds->RecordCount());
  }
  state.counters["bytes_per_row"] = perRow;
}

// One edited row in a loaded list: what the apply after a post asks of the change log.
struct OneChange {
  ServiceSet set;
  explicit OneChange(int rows) {
    set.cds->SetData(ServicePacket(rows));
    set.cds->MoveBy(rows / 2);
    set.cds->Edit();
    set.cds->FieldByName("QTSERVPREVPROD")->SetAsFloat(1);
    set.cds->Post();
  }
};

void BM_DeltaOneChange(benchmark::State& state) {
  OneChange fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(fixture.set.cds->Delta());
}

void BM_ChangeCountOneChange(benchmark::State& state) {
  OneChange fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(fixture.set.cds->ChangeCount());
}

BENCHMARK(BM_SimdjsonParse)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodePacket)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAndSetData<false>)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeAndSetData<true>)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoteReadLoad)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoryPerRow)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeltaOneChange)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangeCountOneChange)->Arg(1000)->Arg(100000);

}  // namespace
}  // namespace mac

BENCHMARK_MAIN();
