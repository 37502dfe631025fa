/*
 * Renders engine audio through OpenAL Soft into a wave file, then parses that file and measures
 * the sound in it. WaveFilePath writes the driver config and points the environment at it, which
 * has to happen before a device opens, so OpenWaveDevice calls it first. WaveSession hands the
 * opened backend to the player's audio world and steps frames by measured real time. Its Finish
 * drops the backend before ReadWave turns the file into a WaveRecording, whose methods take
 * windows in seconds and convert them to frame indices.
 */
#include "engine/audio/support/wave_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_world.h"
#include "engine/audio/openal_audio_backend.h"
#include "engine/core/player_context.h"
#include "engine/core/test_player.h"

namespace AudioTest {

namespace {

// Little-endian, built from the highest byte down: 44 AC 00 00 gives 0x0000AC44, or 44100. The
// cast to uint8_t stops a negative char from spreading its sign over the higher bits. The caller
// has to make sure four bytes exist at `at`.
uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}
uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// A steady clock never jumps with the wall clock, but its origin is arbitrary, so only differences
// between two readings mean anything.
double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

// At 44100 Hz the window [0.5, 1.0) covers frames 22050 to 44099. A window past the end of the
// recording holds no frames and gives 0.
double WaveRecording::Rms(int32_t channel, double from, double to) const {
    const auto first = static_cast<size_t>(std::max(0.0, from * rate));
    const auto last = std::min(samples.size() / static_cast<size_t>(channels), static_cast<size_t>(to * rate));
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = first; i < last; ++i, ++count) {
        const double v = samples[i * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
        sum += v * v;
    }
    return count == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(count));
}

// N upward crossings enclose N - 1 whole periods. Five crossings spread over 400 frames at 44100
// Hz give 4 / (400 / 44100) = 441 Hz.
double WaveRecording::Frequency(int32_t channel, double from, double to) const {
    const auto first = static_cast<size_t>(std::max(0.0, from * rate));
    const auto last = std::min(samples.size() / static_cast<size_t>(channels), static_cast<size_t>(to * rate));
    double firstCrossing = -1.0;
    double lastCrossing = -1.0;
    int32_t crossings = 0;
    for (size_t i = first + 1; i < last; ++i) {
        const float a = samples[(i - 1) * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
        const float b = samples[i * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
        // Strict on one side only, so a sample of exactly zero counts once: in -0.1, 0, 0.1 the
        // first pair matches and the second does not.
        if (a < 0.0f && b >= 0.0f) {
            // Where the line between the two samples crosses zero.
            const double at = static_cast<double>(i - 1) + a / (a - b);
            if (firstCrossing < 0.0) {
                firstCrossing = at;
            }
            lastCrossing = at;
            ++crossings;
        }
    }
    // One crossing marks no complete period, so there is no frequency to report.
    if (crossings < 2) {
        return 0.0;
    }
    return (crossings - 1) / ((lastCrossing - firstCrossing) / rate);
}

// One loud channel is enough to end a run. A silence that reaches beyond the window counts only
// for the part inside it.
double WaveRecording::LongestSilence(double from, double to, float level) const {
    const auto first = static_cast<size_t>(std::max(0.0, from * rate));
    const auto last = std::min(samples.size() / static_cast<size_t>(channels), static_cast<size_t>(to * rate));
    size_t run = 0;
    size_t longest = 0;
    for (size_t i = first; i < last; ++i) {
        bool quiet = true;
        for (int32_t c = 0; c < channels; ++c) {
            quiet = quiet && std::fabs(samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)]) < level;
        }
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest) / rate;
}

// Starts at the second frame so that both samples of a pair lie inside the window. For scale, a
// clean 440 Hz sine of amplitude 0.5 at 44100 Hz moves at most 2 * pi * 440 * 0.5 / 44100, about
// 0.031, per sample.
double WaveRecording::LargestStep(int32_t channel, double from, double to) const {
    const auto first = static_cast<size_t>(std::max(0.0, from * rate));
    const auto last = std::min(samples.size() / static_cast<size_t>(channels), static_cast<size_t>(to * rate));
    double largest = 0.0;
    for (size_t i = first + 1; i < last; ++i) {
        const float a = samples[(i - 1) * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
        const float b = samples[i * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
        largest = std::max(largest, static_cast<double>(std::fabs(b - a)));
    }
    return largest;
}

// Scans the interleaved samples directly; the integer division turns a sample index into its
// frame, so index 7 in stereo is frame 3.
double WaveRecording::FirstSound(float level) const {
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) >= level) {
            return static_cast<double>(i / static_cast<size_t>(channels)) / rate;
        }
    }
    return -1.0;
}

double WaveRecording::LastSound(float level) const {
    // Tests before it decrements, so the body sees size - 1 down to 0 and an empty recording is
    // skipped without the unsigned index wrapping.
    for (size_t i = samples.size(); i-- > 0;) {
        if (std::fabs(samples[i]) >= level) {
            return static_cast<double>(i / static_cast<size_t>(channels)) / rate;
        }
    }
    return -1.0;
}

// Walks the chunks in file order and returns at the first data chunk, so the format chunk has to
// come before it. A file that can't be opened reads as empty and fails the header test.
std::optional<WaveRecording> ReadWave(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF WAVE file";
        return std::nullopt;
    }
    WaveRecording out;
    uint16_t format = 0;
    uint16_t bits = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        uint32_t size = U32(bytes, at + 4);
        const size_t body = at + 8;
        // The fields read below end at byte 16 of the chunk, and the bounds test keeps those reads
        // inside the buffer.
        if (id == "fmt " && size >= 16 && body + size <= bytes.size()) {
            format = U16(bytes, body);
            out.channels = U16(bytes, body + 2);
            out.rate = static_cast<int32_t>(U32(bytes, body + 4));
            bits = U16(bytes, body + 14);
            if (format == 0xFFFE && size >= 26) {
                format = U16(bytes, body + 24);  // the sub-format GUID starts with the plain tag
            }
        } else if (id == "data") {
            // A writer killed before it closed leaves the size unset: take what is there.
            size = static_cast<uint32_t>(std::min<size_t>(size, bytes.size() - body));
            // A channel count of zero also covers a data chunk that arrives before any usable
            // format chunk.
            if (out.channels == 0 || !((format == 1 && bits == 16) || (format == 3 && bits == 32))) {
                error = "unsupported sample format " + std::to_string(format) + "/" + std::to_string(bits);
                return std::nullopt;
            }
            const size_t width = bits / 8;
            // The division drops a partial sample at the end: 7 bytes of 16-bit data give 3
            // samples.
            out.samples.resize(size / width);
            for (size_t i = 0; i < out.samples.size(); ++i) {
                if (format == 3) {
                    std::memcpy(&out.samples[i], bytes.data() + body + i * 4, 4);
                } else {
                    // The cast to int16_t restores the sign: 0x8000 becomes -1.0 and 0x7FFF just
                    // under 1.0.
                    out.samples[i] = static_cast<int16_t>(U16(bytes, body + i * 2)) / 32768.0f;
                }
            }
            return out;
        }
        // RIFF pads chunks to an even length without counting the pad byte, so a size of 5
        // advances by 6.
        at = body + size + (size & 1);
    }
    error = "no data chunk";
    return std::nullopt;
}

const std::string& WaveFilePath() {
    // The config names this process's output file; both go when the process ends.
    struct Files {
        Files() {
            const std::filesystem::path dir = std::filesystem::temp_directory_path();
            // The process id keeps test processes running at the same time off each other's files.
            const std::string stem = "corvel-audio-" + std::to_string(::getpid());
            wav = (dir / (stem + ".wav")).string();
            conf = (dir / (stem + ".conf")).string();
            // The temporary stream closes at the end of this statement, so the config is complete
            // before the environment names it.
            std::ofstream(conf) << "[general]\ndrivers = wave\n\n[wave]\nfile = " << wav << "\n";
            ::setenv("ALSOFT_CONF", conf.c_str(), 1);
        }
        ~Files() {
            // The error_code overloads don't report failure by throwing, which matters in a
            // destructor; a file already gone is fine.
            std::error_code ignored;
            std::filesystem::remove(conf, ignored);
            std::filesystem::remove(wav, ignored);
        }
        std::string wav;
        std::string conf;
    };
    // Built on the first call and destroyed at process exit, so later calls only return the path.
    static const Files files;
    return files.wav;
}

// A failed open is recorded as a test failure and still returns null, which the caller has to
// check.
std::unique_ptr<Engine::OpenAlAudioBackend> OpenWaveDevice() {
    WaveFilePath();
    std::string error;
    auto backend = Engine::OpenAlAudioBackend::Open("", error);
    EXPECT_TRUE(backend) << error;
    return backend;
}

Engine::AudioClip& SineClip(const std::string& name, float hertz, float seconds, float amplitude, int32_t rate) {
    // Rounds rather than truncates, so a float product just below a whole number doesn't lose a
    // frame.
    const auto frames = static_cast<size_t>(std::lround(seconds * static_cast<float>(rate)));
    std::vector<float> data(frames);
    for (size_t i = 0; i < frames; ++i) {
        data[i] =
            amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / rate));
    }
    Engine::AudioClip& clip = Engine::AudioClip::Create(name, 0, 1, rate);
    clip.SetData(std::move(data), 1, rate);
    return clip;
}

WaveSession::WaveSession(Engine::TestPlayer& player) : player_(player) {
    auto backend = OpenWaveDevice();
    if (backend == nullptr) {
        return;
    }
    // The raw pointer is taken before ownership moves to the audio world, and is good only until
    // set_backend replaces the backend.
    backend_ = backend.get();
    player_.context().audio().set_backend(std::move(backend));
    opened_ = Seconds();
    last_ = opened_;
}

// After Finish backend_ is already null and only the file is left to remove. Every session in the
// process shares that path.
WaveSession::~WaveSession() {
    if (backend_ != nullptr) {
        player_.context().audio().set_backend(nullptr);
    }
    std::filesystem::remove(WaveFilePath());
}

double WaveSession::now() const { return Seconds() - opened_; }

// last_ outlives the call, so time spent between two calls goes into the first frame of the next
// one. `each` runs before the clock is read, which puts its own duration into that frame's delta.
void WaveSession::RunFor(double seconds, const std::function<void()>& each) {
    const double end = Seconds() + seconds;
    while (Seconds() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (each) {
            each();
        }
        const double t = Seconds();
        player_.Step(static_cast<float>(t - last_));
        last_ = t;
    }
}

// The device has to go before the file is read. If reading fails, the test is marked failed and
// the result is an empty recording with zero rate and channels.
WaveRecording WaveSession::Finish() {
    player_.context().audio().set_backend(nullptr);
    backend_ = nullptr;
    std::string error;
    std::optional<WaveRecording> read = ReadWave(WaveFilePath(), error);
    EXPECT_TRUE(read) << error;
    return read ? *read : WaveRecording{};
}

}  // namespace AudioTest
