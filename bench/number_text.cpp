/*
 * Times Engine::Number's formatting and parsing in pairs of benchmarks, with the standard-library
 * half registered right after ours, and ends with one log line through Engine::Format. Each case
 * builds its inputs before the timed loop from fixed seeds, so both halves of a pair work on equal
 * values; the parsing cases first turn those values into text with Engine::Number::ToString. The
 * loop then takes one input per iteration, going round the list, and passes the results to
 * DoNotOptimize so that the compiler can't drop the work. The cases share no mutable state, so a
 * filtered run measures the same work.
 */
#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "engine/lang/format.h"
#include "engine/lang/number_text.h"

// Number text sits under every JSON write and read and every formatted log line. Each
// case runs our path and the bare std::to_chars / std::from_chars it is built on over
// the same inputs, so one run gives the overhead ratio.

namespace {

// Both the length of every input list and the modulus of the loops' index, so a generator must
// return exactly this many values. As a power of two it keeps the modulo down to a bit mask inside
// the timed loop.
constexpr size_t kCount = 1024;

std::vector<int32_t> Ints() {
    std::mt19937 random(1);
    std::uniform_int_distribution<int32_t> any(-2000000000, 2000000000);
    std::vector<int32_t> values(kCount);
    // The random shift of 0 to 27 bits spreads the lengths of the numbers: 2000000000 stays at ten
    // digits when shifted by 0 and becomes 14 when shifted by 27. Without it nearly all values
    // would have nine or ten digits.
    for (auto& v : values) v = any(random) >> (random() % 28);
    return values;
}

std::vector<double> Doubles() {
    std::mt19937 random(2);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    std::vector<double> values(kCount);
    for (auto& v : values) v = any(random);
    return values;
}

template <typename T>
std::vector<std::string> Texts(const std::vector<T>& values) {
    // Both parsers of a pair read this same text, in ToString's default form, so the loops time
    // reading alone.
    std::vector<std::string> texts;
    for (const T v : values) texts.push_back(Engine::Number::ToString(v));
    return texts;
}

void BM_FormatInt_Ours(benchmark::State& state) {
    const auto values = Ints();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Engine::Number::ToString(values[i++ % kCount]));
    }
}
BENCHMARK(BM_FormatInt_Ours);

void BM_FormatInt_ToChars(benchmark::State& state) {
    const auto values = Ints();
    size_t i = 0;
    for (auto _ : state) {
        // The longest int32_t text, -2147483648, takes 11 characters.
        char buffer[16];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, values[i++ % kCount]).ptr;
        // Building the string is part of the timed work, so this half also pays for handing out an
        // owned text.
        benchmark::DoNotOptimize(std::string(buffer, end));
    }
}
BENCHMARK(BM_FormatInt_ToChars);

// The JSON writer's form: G15.
void BM_FormatDouble_Ours(benchmark::State& state) {
    const auto values = Doubles();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Engine::Number::ToString(values[i++ % kCount]));
    }
}
BENCHMARK(BM_FormatDouble_Ours);

// The same 15 significant digits, left in to_chars' own form.
void BM_FormatDouble_ToChars(benchmark::State& state) {
    const auto values = Doubles();
    size_t i = 0;
    for (auto _ : state) {
        char buffer[32];
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, values[i++ % kCount], std::chars_format::general, 15).ptr;
        benchmark::DoNotOptimize(std::string(buffer, end));
    }
}
BENCHMARK(BM_FormatDouble_ToChars);

void BM_FormatDoubleRoundTrip_Ours(benchmark::State& state) {
    const auto values = Doubles();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Engine::Number::ToString(values[i++ % kCount], "R"));
    }
}
BENCHMARK(BM_FormatDoubleRoundTrip_Ours);

void BM_FormatDoubleRoundTrip_ToChars(benchmark::State& state) {
    const auto values = Doubles();
    size_t i = 0;
    for (auto _ : state) {
        char buffer[32];
        // Without a precision to_chars writes the shortest text that reads back to the same
        // double, at most 24 characters.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, values[i++ % kCount]).ptr;
        benchmark::DoNotOptimize(std::string(buffer, end));
    }
}
BENCHMARK(BM_FormatDoubleRoundTrip_ToChars);

void BM_FormatDoubleFixed_Ours(benchmark::State& state) {
    const auto values = Doubles();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Engine::Number::ToString(values[i++ % kCount], "0.000"));
    }
}
BENCHMARK(BM_FormatDoubleFixed_Ours);

void BM_FormatDoubleFixed_ToChars(benchmark::State& state) {
    const auto values = Doubles();
    size_t i = 0;
    for (auto _ : state) {
        // Fixed form writes out every integer digit, so the size relies on the range of Doubles():
        // -1000000.000 takes 12 characters, while a double near 1e300 would need over 300.
        char buffer[48];
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, values[i++ % kCount], std::chars_format::fixed, 3).ptr;
        benchmark::DoNotOptimize(std::string(buffer, end));
    }
}
BENCHMARK(BM_FormatDoubleFixed_ToChars);

void BM_ParseInt_Ours(benchmark::State& state) {
    const auto texts = Texts(Ints());
    size_t i = 0;
    for (auto _ : state) {
        int32_t value = 0;
        benchmark::DoNotOptimize(Engine::Number::TryParse(texts[i++ % kCount], value));
        // The parsed number is kept alive as well as the call's result; otherwise the conversion
        // itself could be optimised away.
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseInt_Ours);

void BM_ParseInt_FromChars(benchmark::State& state) {
    const auto texts = Texts(Ints());
    size_t i = 0;
    for (auto _ : state) {
        const std::string& text = texts[i++ % kCount];
        int32_t value = 0;
        benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), value));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseInt_FromChars);

void BM_ParseDouble_Ours(benchmark::State& state) {
    const auto texts = Texts(Doubles());
    size_t i = 0;
    for (auto _ : state) {
        double value = 0;
        benchmark::DoNotOptimize(Engine::Number::TryParse(texts[i++ % kCount], value));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseDouble_Ours);

void BM_ParseDouble_FromChars(benchmark::State& state) {
    const auto texts = Texts(Doubles());
    size_t i = 0;
    for (auto _ : state) {
        const std::string& text = texts[i++ % kCount];
        double value = 0;
        benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), value));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseDouble_FromChars);

// A typical log line through the composite formatter (no peer to compare with).
void BM_FormatLogLine(benchmark::State& state) {
    const auto values = Doubles();
    size_t i = 0;
    for (auto _ : state) {
        const double v = values[i++ % kCount];
        // One text argument and two doubles with three decimals: a v of 7 gives "Load on: 7.000 s
        // (1.000 s)".
        benchmark::DoNotOptimize(Engine::Format("{0} on: {1:0.000} s ({2:0.000} s)", "Load", v, v / 7));
    }
}
BENCHMARK(BM_FormatLogLine);

}  // namespace

BENCHMARK_MAIN();
