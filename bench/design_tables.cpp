// Reading a design table page: a 4 MiB CSV export of 40 columns (numbers and texts, a tenth
// of the fields quoted, some of those with commas and doubled quotes) becomes a page, and
// every cell's number is read.
//
// Ours: CreatePageFromCsv, then doubleValue of every cell. The limit: a hand-written loop
// that splits the same text by the same quoting rules into strings and reads each with
// Engine's invariant number reader, as the page does once per cell. "allocs" counts the
// heap allocations per page; "longCells" the cells whose text is too long for a string's
// own buffer, which need one allocation each.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/lang/number_text.h"
#include "services/tables/google_spreadsheets_utils.h"
#include "services/tables/page_data.h"

namespace {

constexpr int kColumns = 40;
constexpr size_t kExportBytes = 4 * 1024 * 1024;

// A fixed export, the same on every run.
const std::string& Export() {
    static const std::string text = [] {
        static const char* const kWords[] = {"frame", "wheel",      "exhaust pipe",   "rear suspension", "gear",
                                             "chain", "brake disc", "handlebar grip", "saddle",          "tank"};
        uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        std::string csv;
        csv.reserve(kExportBytes + 1024);
        while (csv.size() < kExportBytes) {
            for (int col = 0; col < kColumns; ++col) {
                if (col > 0) csv += ',';
                const uint32_t roll = next();
                std::string field;
                if (col % 2 == 0) {
                    field = std::to_string(roll % 100000) + "." + std::to_string(roll % 1000);
                } else {
                    field = kWords[roll % 10];
                    if (roll % 3 == 0) field += " mk" + std::to_string(roll % 97);
                }
                if (roll % 10 == 0) {
                    // Quoted, with a comma and a doubled quote now and then.
                    std::string quoted = "\"" + field;
                    if (roll % 20 == 0) quoted += ", \"\"x\"\"";
                    csv += quoted + "\"";
                } else {
                    csv += field;
                }
            }
            csv += "\r\n";
        }
        return csv;
    }();
    return text;
}

void BM_DesignTablePage_Ours(benchmark::State& state) {
    const std::string& csv = Export();
    int64_t allocations = 0;
    int64_t longCells = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        std::shared_ptr<Corvel::Tables::PageData> page =
            Corvel::GoogleDocs::GoogleSpreadsheetsUtils::CreatePageFromCsv(csv);
        double sum = 0;
        const Corvel::Tables::CellGrid cells = page->cells();
        for (int32_t col = 0; col < cells.colCount(); ++col) {
            for (int32_t row = 0; row < cells.rowCount(); ++row) sum += cells(col, row).doubleValue();
        }
        benchmark::DoNotOptimize(sum);
        allocations += BenchSupport::AllocationCount() - before;
        state.PauseTiming();
        longCells = 0;
        for (int32_t col = 0; col < cells.colCount(); ++col) {
            for (int32_t row = 0; row < cells.rowCount(); ++row) {
                longCells += cells(col, row).stringValue().size() > std::string().capacity() ? 1 : 0;
            }
        }
        page.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(csv.size()));
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["longCells"] = static_cast<double>(longCells);
}

// The same quoting rules by hand: fields split at commas outside quotes, quotes opened at a
// field's start after blanks, doubled quotes inside, CR LF or LF ending a record.
void BM_DesignTablePage_HandWritten(benchmark::State& state) {
    const std::string& csv = Export();
    for (auto _ : state) {
        std::vector<std::string> fields;
        std::string field;
        double sum = 0;
        const auto finish = [&] {
            double value = 0;
            if (Engine::Number::TryParse(field, value)) sum += value;
            fields.emplace_back(field);
            field.clear();
        };
        bool quoted = false;
        bool started = false;
        const size_t size = csv.size();
        for (size_t i = 0; i < size; ++i) {
            const char c = csv[i];
            if (quoted) {
                if (c == '"') {
                    if (i + 1 < size && csv[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    field += c;
                }
            } else if (c == ',') {
                finish();
                started = false;
            } else if (c == '\n' || (c == '\r' && i + 1 < size && csv[i + 1] == '\n')) {
                if (c == '\r') ++i;
                finish();
                started = false;
            } else if (!started && c == '"') {
                quoted = true;
                started = true;
            } else if (!started && (c == ' ' || c == '\t')) {
                // Blanks before a field's text.
            } else {
                field += c;
                started = true;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(fields.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(csv.size()));
}

BENCHMARK(BM_DesignTablePage_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignTablePage_HandWritten)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
