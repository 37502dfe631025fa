#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class AudioClip;
class OpenAlAudioBackend;
class TestPlayer;
}  // namespace Engine

namespace AudioTest {

// A sound file read back: interleaved samples as floats in [-1, 1].
struct WaveRecording {
    int32_t rate = 0;
    int32_t channels = 0;
    std::vector<float> samples;

    double seconds() const { return channels == 0 ? 0.0 : static_cast<double>(samples.size()) / channels / rate; }
    // Root mean square of one channel over [from, to) seconds.
    double Rms(int32_t channel, double from, double to) const;
    // Frequency in Hz from the upward zero crossings of one channel over [from, to).
    double Frequency(int32_t channel, double from, double to) const;
    // The longest run (seconds) within [from, to) where every channel stays below `level`.
    double LongestSilence(double from, double to, float level = 1e-3f) const;
    // The largest change between two neighbouring samples of one channel over [from, to): a
    // misplaced block of samples shows as a jump.
    double LargestStep(int32_t channel, double from, double to) const;
    // The first and the last time any channel reaches `level`; -1 when none does.
    double FirstSound(float level = 1e-3f) const;
    double LastSound(float level = 1e-3f) const;
};

// Reads a RIFF WAVE file of 16-bit PCM or 32-bit float samples (plain or extensible
// header); nothing with `error` set otherwise.
std::optional<WaveRecording> ReadWave(const std::string& path, std::string& error);

// OpenAL Soft's wave-file driver, set up once per process before any device opens: a
// config file naming the driver and a temporary output file of this process.
const std::string& WaveFilePath();
std::unique_ptr<Engine::OpenAlAudioBackend> OpenWaveDevice();

// A mono clip of a sine (`amplitude`, `hertz`) owned by the current player.
Engine::AudioClip& SineClip(const std::string& name, float hertz, float seconds, float amplitude = 0.5f,
                            int32_t rate = 44100);

// The player on a wave device: frames run on the machine's clock, and Finish closes the
// device and reads back what it wrote.
class WaveSession {
public:
    explicit WaveSession(Engine::TestPlayer& player);
    ~WaveSession();
    bool opened() const { return backend_ != nullptr; }
    Engine::OpenAlAudioBackend& backend() { return *backend_; }
    // Seconds since the device opened (where the file stands now, give or take a mix period).
    double now() const;
    // Runs frames for `seconds` of real time, calling `each` before every frame.
    void RunFor(double seconds, const std::function<void()>& each = {});
    // Closes the device (the recording backend takes over) and reads the file.
    WaveRecording Finish();

private:
    Engine::TestPlayer& player_;
    Engine::OpenAlAudioBackend* backend_ = nullptr;
    double opened_ = 0.0;
    double last_ = 0.0;
};

}  // namespace AudioTest
