#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <new>
#include <random>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>
#include <nlohmann/json.hpp>

#include "bench/support/allocation_counter.h"
#include "core/json/hash.h"
#include "core/json/json_text.h"
#include "core/json/json_values_utils.h"

// The JSON reader and writer against the libraries a C++ programmer would pick instead:
// RapidJSON's DOM, nlohmann's ordered_json (insertion-ordered like Hash) and simdjson
// (parsing only), on a generated 1 MB profile-like document, a generated 5 MB file of
// mixed records and a 200-byte race event. Throughput is in bytes per second of JSON
// text; "allocs" is the number of heap allocations one document takes (counted only in
// builds without AddressSanitizer).
//
// Our reader gives every double correctly rounded, so RapidJSON reads with its
// full-precision number parsing (kParseFullPrecisionFlag) to do the same work; its
// default, faster parsing is off by up to a few units in the last place and is kept
// only as a row of its own.

namespace {

int64_t AllocationCount() { return BenchSupport::AllocationCount(); }

// Allocations that one call of `work` makes.
template <typename F>
double AllocationsOf(F&& work) {
    const int64_t before = AllocationCount();
    work();
    return static_cast<double>(AllocationCount() - before);
}

// A player's profile as the game server sends it: the rider, bikes with their parts,
// inventory, friends, achievements by key and localised texts, ~1 MB in all.
std::string ProfileDocument() {
    std::mt19937 random(20240501);
    auto number = [&](int limit) { return static_cast<int>(random() % static_cast<unsigned>(limit)); };
    auto fraction = [&] { return std::to_string(number(100000) / 100.0); };
    std::string out;
    out.reserve(1100000);
    out += R"({"user":{"id":1234567,"name":"Rider \"One\"","level":42,"xp":0.75,"coins":125000,"gems":350,)";
    out += R"("created":"2024-05-01T10:20:30.1234567Z","settings":{"sound":true,"music":false,"lang":"en"}},)";
    out += R"("bikes":[)";
    for (int b = 0; b < 500; ++b) {
        if (b > 0) out += ',';
        out += R"({"id":"bike_)" + std::to_string(b) + R"(","name":"Mud Runner )" + std::to_string(b) +
               R"(","level":)" + std::to_string(number(20)) + R"(,"parts":[)";
        for (int p = 0; p < 6; ++p) {
            if (p > 0) out += ',';
            out += R"({"slot":"part_)" + std::to_string(p) + R"(","level":)" + std::to_string(number(10)) +
                   R"(,"color":"FF7F00","stats":{"power":)" + fraction() + R"(,"grip":)" + fraction() +
                   R"(,"weight":)" + fraction() + "}}";
        }
        out += R"(],"wins":)" + std::to_string(number(500)) + R"(,"best":[)" + fraction() + "," + fraction() + "," +
               fraction() + R"(],"owned":true})";
    }
    out += R"(],"inventory":[)";
    for (int i = 0; i < 3000; ++i) {
        if (i > 0) out += ',';
        out += R"({"item":"item_)" + std::to_string(i) + R"(","count":)" + std::to_string(number(99)) + R"(,"new":)" +
               (number(2) ? "true" : "false") + "}";
    }
    out += R"(],"friends":[)";
    for (int f = 0; f < 1900; ++f) {
        if (f > 0) out += ',';
        out += R"({"id":)" + std::to_string(1000000 + number(9000000)) + R"(,"name":"friend_)" + std::to_string(f) +
               R"(","online":)" + (number(2) ? "true" : "false") + R"(,"lastSeen":"2024-04-)" +
               std::to_string(10 + number(18)) + R"(T08:00:00.0000000Z"})";
    }
    out += R"(],"achievements":{)";
    for (int a = 0; a < 1900; ++a) {
        if (a > 0) out += ',';
        out += R"("achievement_)" + std::to_string(a) + R"(":{"done":)" + (number(2) ? "true" : "false") +
               R"(,"progress":)" + fraction() + "}";
    }
    out += R"(},"texts":{)";
    for (int t = 0; t < 2500; ++t) {
        if (t > 0) out += ',';
        out += R"("text_key_)" + std::to_string(t) +
               R"(":"Win \"three\" races in a row on the desert track to unlock caf\u00e9 racer )" + std::to_string(t) +
               "\"";
    }
    out += "}}";
    return out;
}

// Strict JSON, which every library here reads.
const std::string& Checked(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError()) std::abort();
    return text;
}

const std::string& Profile() {
    static const std::string text = Checked(ProfileDocument());
    return text;
}

// A 5 MB data file of mixed records: objects nested a few levels, integers of every
// size, doubles in their shortest round-trip text (up to 17 digits), short decimals and
// exponent forms, texts from a few bytes to a few hundred with escapes and non-ASCII
// characters, flags, nulls and small lists.
std::string MixedDocument() {
    std::mt19937_64 random(20261229);
    auto number = [&](uint64_t limit) { return random() % limit; };
    auto word = [&](size_t length) {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
        std::string out;
        for (size_t i = 0; i < length; ++i) out += kLetters[number(sizeof kLetters - 1)];
        return out;
    };
    auto text = [&](size_t length) {
        // JSON text as it stands in the file: escapes, raw UTF-8 ("é" is C3 A9).
        static const char* const kPieces[] = {"the ",
                                              "rider ",
                                              R"(jumps )",
                                              "over ",
                                              R"(caf\u00e9 )",
                                              R"(\"quoted\" )",
                                              R"(line\nbreak )",
                                              R"(tab\t)",
                                              R"(na\u00efve )",
                                              R"(\u00fcber )",
                                              "mud ",
                                              "track ",
                                              R"(\\path\\ )",
                                              R"(\u4e2d\u6587 )",
                                              "caf\xc3\xa9 "};
        std::string out;
        while (out.size() < length) out += kPieces[number(std::size(kPieces))];
        return out;
    };
    auto shortest = [](double value) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    };
    auto anyDouble = [&] {
        switch (number(4)) {
            case 0:  // full precision
                return shortest(std::ldexp(static_cast<double>(random() >> 11), -53) * 2000.0 - 1000.0);
            case 1:  // a short decimal
                return std::to_string(number(1000000)) + "." + std::to_string(number(1000));
            case 2:  // an exponent form
                return shortest(static_cast<double>(number(1000000) + 1) *
                                std::pow(10.0, static_cast<int>(number(40)) - 25));
            default:  // a small fraction
                return shortest(static_cast<double>(number(100000)) / 997.0);
        }
    };
    auto anyInteger = [&] {
        switch (number(3)) {
            case 0:
                return std::to_string(number(100));
            case 1:
                return std::to_string(static_cast<int64_t>(number(2000000000)) - 1000000000);
            default:
                return std::to_string(random() >> 1);
        }
    };
    std::string out;
    out.reserve(5400000);
    out += R"({"format":3,"seed":20261229,"records":[)";
    for (int r = 0; out.size() < 5000000; ++r) {
        if (r > 0) out += ',';
        out += R"({"id":)" + std::to_string(r) + R"(,"key":")" + word(8 + number(24)) + R"(","kind":")" +
               word(3 + number(6)) + R"(","count":)" + anyInteger() + R"(,"stamp":)" + anyInteger() + R"(,"weight":)" +
               anyDouble() + R"(,"pos":{"x":)" + anyDouble() + R"(,"y":)" + anyDouble() + R"(,"z":)" + anyDouble() +
               R"(},"active":)" + (number(2) ? "true" : "false") + R"(,"parent":)" +
               (number(3) ? std::to_string(number(100000)) : "null") + R"(,"title":")" + text(10 + number(40)) +
               R"(","tags":[)";
        for (uint64_t t = 0, n = number(5); t < n; ++t) {
            if (t > 0) out += ',';
            out += '"' + word(2 + number(10)) + '"';
        }
        out += R"(],"samples":[)";
        for (uint64_t s = 0, n = number(8); s < n; ++s) {
            if (s > 0) out += ',';
            out += number(2) ? anyDouble() : anyInteger();
        }
        out += R"(],"meta":{"source":")" + word(4 + number(12)) + R"(","version":)" + std::to_string(number(20)) +
               R"(,"ratio":)" + anyDouble() + R"(,"empty":{},"none":[]})";
        if (number(4) == 0) out += R"(,"description":")" + text(100 + number(300)) + "\"";
        out += "}";
    }
    out += "]}";
    return out;
}

const std::string& Mixed() {
    static const std::string text = Checked(MixedDocument());
    return text;
}

// One position update of another rider in a room, ~200 bytes.
const std::string& RaceEvent() {
    static const std::string text =
        R"({"t":"pos","room":"r_7f3a9c21","p":3,"id":"a1b2c3d4e5","x":[1234.5625,3.25,0],"v":[30.125,-1.5,0],)"
        R"("rot":12.75,"lap":2,"cp":17,"ts":638500000123456789,"boost":true,"air":false,"n":"Rider_42"})";
    return Checked(text);
}

void Report(benchmark::State& state, const std::string& text, double allocs) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["allocs"] = allocs;
    state.counters["bytes"] = static_cast<double>(text.size());
}

// --- Parsing ---

void ParseOurs(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(Corvel::Json::Hash::FromString(text));
    Report(state, text, AllocationsOf([&] { benchmark::DoNotOptimize(Corvel::Json::Hash::FromString(text)); }));
    // What one kept value of the document holds on to: its parse's arena.
    const int64_t before = Corvel::Json::JsonText::Parser::ArenaBytesInUse();
    const auto kept = Corvel::Json::Hash::FromString(text);
    state.counters["arena_bytes"] = static_cast<double>(Corvel::Json::JsonText::Parser::ArenaBytesInUse() - before);
}

void ParseRapidJson(benchmark::State& state, const std::string& text) {
    auto parse = [&] {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
        benchmark::DoNotOptimize(document.HasParseError());
    };
    for (auto _ : state) parse();
    Report(state, text, AllocationsOf(parse));
}

// Not the same work: its doubles may be off in the last places.
void ParseRapidJsonDefaultPrecision(benchmark::State& state, const std::string& text) {
    auto parse = [&] {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(document.HasParseError());
    };
    for (auto _ : state) parse();
    Report(state, text, AllocationsOf(parse));
}

void ParseNlohmann(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
    Report(state, text, AllocationsOf([&] { benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text)); }));
}

// simdjson's parser is made once and reused, as it is meant to be used.
void ParseSimdjson(benchmark::State& state, const std::string& text) {
    const simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    auto parse = [&] {
        simdjson::dom::element root;
        benchmark::DoNotOptimize(parser.parse(padded).get(root));
    };
    for (auto _ : state) parse();
    Report(state, text, AllocationsOf(parse));
}

// --- Writing ---

void WriteOurs(benchmark::State& state, const std::string& text) {
    const auto hash = Corvel::Json::Hash::FromString(text);
    for (auto _ : state) benchmark::DoNotOptimize(hash->ToString());
    Report(state, text, AllocationsOf([&] { benchmark::DoNotOptimize(hash->ToString()); }));
}

void WriteRapidJson(benchmark::State& state, const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    // The same work as ours: a buffer kept between texts, and the text handed out as a
    // string of its own.
    rapidjson::StringBuffer buffer;
    auto write = [&] {
        buffer.Clear();
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        std::string out(buffer.GetString(), buffer.GetSize());
        benchmark::DoNotOptimize(out.data());
    };
    for (auto _ : state) write();
    Report(state, text, AllocationsOf(write));
}

void WriteNlohmann(benchmark::State& state, const std::string& text) {
    const auto document = nlohmann::ordered_json::parse(text);
    for (auto _ : state) benchmark::DoNotOptimize(document.dump());
    Report(state, text, AllocationsOf([&] { benchmark::DoNotOptimize(document.dump()); }));
}

// Typed reads of present keys, as modules read a reply: no allocation.
void BM_ReadRaceEventFields_Ours(benchmark::State& state) {
    using Corvel::Json::JsonValuesUtils;
    const auto event = Corvel::Json::Hash::FromString(RaceEvent());
    auto read = [&] {
        benchmark::DoNotOptimize(JsonValuesUtils::GetInt32(event, "p"));
        benchmark::DoNotOptimize(JsonValuesUtils::GetInt64(event, "ts"));
        benchmark::DoNotOptimize(JsonValuesUtils::GetDouble(event, "rot"));
        benchmark::DoNotOptimize(JsonValuesUtils::GetSingle(event, "rot"));
        benchmark::DoNotOptimize(JsonValuesUtils::GetBool(event, "boost"));
        benchmark::DoNotOptimize(JsonValuesUtils::GetVector3(event, "x"));
    };
    for (auto _ : state) read();
    state.counters["allocs"] = AllocationsOf(read);
}

void BM_ParseProfile_Ours(benchmark::State& state) { ParseOurs(state, Profile()); }
void BM_ParseProfile_RapidJson(benchmark::State& state) { ParseRapidJson(state, Profile()); }
void BM_ParseProfile_RapidJsonDefaultPrecision(benchmark::State& state) {
    ParseRapidJsonDefaultPrecision(state, Profile());
}
void BM_ParseProfile_NlohmannOrdered(benchmark::State& state) { ParseNlohmann(state, Profile()); }
void BM_ParseProfile_Simdjson(benchmark::State& state) { ParseSimdjson(state, Profile()); }
void BM_ParseMixed_Ours(benchmark::State& state) { ParseOurs(state, Mixed()); }
void BM_ParseMixed_RapidJson(benchmark::State& state) { ParseRapidJson(state, Mixed()); }
void BM_ParseMixed_RapidJsonDefaultPrecision(benchmark::State& state) {
    ParseRapidJsonDefaultPrecision(state, Mixed());
}
void BM_ParseMixed_NlohmannOrdered(benchmark::State& state) { ParseNlohmann(state, Mixed()); }
void BM_ParseMixed_Simdjson(benchmark::State& state) { ParseSimdjson(state, Mixed()); }
void BM_ParseRaceEvent_Ours(benchmark::State& state) { ParseOurs(state, RaceEvent()); }
void BM_ParseRaceEvent_RapidJson(benchmark::State& state) { ParseRapidJson(state, RaceEvent()); }
void BM_ParseRaceEvent_NlohmannOrdered(benchmark::State& state) { ParseNlohmann(state, RaceEvent()); }
void BM_ParseRaceEvent_Simdjson(benchmark::State& state) { ParseSimdjson(state, RaceEvent()); }
void BM_WriteProfile_Ours(benchmark::State& state) { WriteOurs(state, Profile()); }
void BM_WriteProfile_RapidJson(benchmark::State& state) { WriteRapidJson(state, Profile()); }
void BM_WriteProfile_NlohmannOrdered(benchmark::State& state) { WriteNlohmann(state, Profile()); }
void BM_WriteRaceEvent_Ours(benchmark::State& state) { WriteOurs(state, RaceEvent()); }
void BM_WriteRaceEvent_RapidJson(benchmark::State& state) { WriteRapidJson(state, RaceEvent()); }
void BM_WriteRaceEvent_NlohmannOrdered(benchmark::State& state) { WriteNlohmann(state, RaceEvent()); }

}  // namespace

BENCHMARK(BM_ParseProfile_Ours);
BENCHMARK(BM_ParseProfile_RapidJson);
BENCHMARK(BM_ParseProfile_RapidJsonDefaultPrecision);
BENCHMARK(BM_ParseProfile_NlohmannOrdered);
BENCHMARK(BM_ParseProfile_Simdjson);
BENCHMARK(BM_ParseMixed_Ours);
BENCHMARK(BM_ParseMixed_RapidJson);
BENCHMARK(BM_ParseMixed_RapidJsonDefaultPrecision);
BENCHMARK(BM_ParseMixed_NlohmannOrdered);
BENCHMARK(BM_ParseMixed_Simdjson);
BENCHMARK(BM_ParseRaceEvent_Ours);
BENCHMARK(BM_ParseRaceEvent_RapidJson);
BENCHMARK(BM_ParseRaceEvent_NlohmannOrdered);
BENCHMARK(BM_ParseRaceEvent_Simdjson);
BENCHMARK(BM_WriteProfile_Ours);
BENCHMARK(BM_WriteProfile_RapidJson);
BENCHMARK(BM_WriteProfile_NlohmannOrdered);
BENCHMARK(BM_WriteRaceEvent_Ours);
BENCHMARK(BM_WriteRaceEvent_RapidJson);
BENCHMARK(BM_WriteRaceEvent_NlohmannOrdered);
BENCHMARK(BM_ReadRaceEventFields_Ours);

BENCHMARK_MAIN();
