/*
 * Times a frame of 64 looping voices twice: through the engine's AudioWorld, and through direct
 * OpenAL calls on the same kind of scene. Each benchmark points OpenAL at the wave driver first,
 * then builds its own Scene, then opens its device, since the driver's settings must be in the
 * environment by then. Scene::Move runs inside both timed loops but before the allocation count is
 * taken, so its cost is in the time and not in "allocs".
 */
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_world.h"
#include "engine/audio/openal_audio_backend.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/engine_types.h"

// One audio hook over 64 playing looping voices (16 positional and moving, every volume
// changed each frame) on OpenAL Soft's wave-file driver, beside its bare limit: one loop
// over the same nodes making the same OpenAL calls (context, connection query, listener
// gain, and per source gain, pitch, position, state and offset) with gains and directions
// computed by the same rule. "allocs" is heap allocations per frame.

namespace {

constexpr int kVoices = 64;
constexpr int kPositional = 16;
constexpr float kDelta = 1.0f / 60.0f;

// The wave driver, so the benchmark needs no sound card (set before any device opens); its
// config and output file go when the process ends.
struct WaveDriver {
    WaveDriver() {
        // The process id in the names keeps two runs at once from sharing files.
        const std::filesystem::path dir = std::filesystem::temp_directory_path();
        const std::string stem = "corvel-bench-audio-" + std::to_string(::getpid());
        wav = (dir / (stem + ".wav")).string();
        conf = (dir / (stem + ".conf")).string();
        // The unnamed stream closes at the end of this statement, so the config is complete on
        // disk before a device can read it.
        std::ofstream(conf) << "[general]\ndrivers = wave\n\n[wave]\nfile = " << wav << "\n";
        ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    }
    ~WaveDriver() {
        // With an error code, remove reports a missing file instead of throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove(conf, ignored);
        std::filesystem::remove(wav, ignored);
    }
    std::string wav;
    std::string conf;
};

// The static is built on the first call only, so repeated benchmark runs share one pair of files
// until the process exits.
void UseWaveDriver() { static const WaveDriver driver; }

Engine::AudioClip& Loop() {
    std::vector<float> data(22050);
    // One second of a quiet sine: 0.0627 radians per sample at 22050 samples a second is about 220
    // Hz.
    for (size_t i = 0; i < data.size(); ++i) data[i] = 0.2f * std::sin(static_cast<float>(i) * 0.0627f);
    Engine::AudioClip& clip = Engine::AudioClip::Create("Loop", 0, 1, 22050);
    clip.SetData(std::move(data), 1, 22050);
    return clip;
}

struct Scene {
    Scene() {
        Engine::Reflect::RegisterEngineTypes();
        ears = &Engine::SceneNode::Create("Ears");
        ears->AddComponent<Engine::AudioListener>();
        Engine::AudioClip& clip = Loop();
        for (int i = 0; i < kVoices; ++i) {
            Engine::AudioSource& source = Engine::SceneNode::Create("Voice").AddComponent<Engine::AudioSource>();
            source.set_clip(Engine::Ref<Engine::AudioClip>(&clip));
            source.set_loop(true);
            // Voices 0 to 15 are fully positional; the rest ignore distance and direction.
            source.set_spatialBlend(i < kPositional ? 1.0f : 0.0f);
            source.set_maxDistance(100.0f);
            source.transform().set_position({static_cast<float>(i), 0, 5});
            source.Play();
            sources.push_back(&source);
        }
    }

    // The game's side of a frame: positional voices move, every volume changes.
    void Move() {
        ++frame;
        for (int i = 0; i < kVoices; ++i) {
            Engine::AudioSource& source = *sources[static_cast<size_t>(i)];
            if (i < kPositional) {
                // Each voice starts one radian after the one before and circles at radius 20,
                // inside the 100 maximum distance, so it stays audible.
                const float angle = 0.01f * static_cast<float>(frame) + static_cast<float>(i);
                source.transform().set_position({20.0f * std::cos(angle), 0, 20.0f * std::sin(angle)});
            }
            // Stays within 0 and 1, and the phase shift per voice gives neighbours different
            // volumes.
            source.set_volume(0.5f + 0.5f * std::sin(0.05f * static_cast<float>(frame + i)));
        }
    }

    Engine::TestPlayer player;
    Engine::SceneNode* ears = nullptr;
    std::vector<Engine::AudioSource*> sources;
    int64_t frame = 0;
};

void BM_AudioHook64Voices(benchmark::State& state) {
    UseWaveDriver();
    Scene scene;
    std::string error;
    auto backend = Engine::OpenAlAudioBackend::Open("", error);
    if (backend == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    Engine::AudioWorld& world = scene.player.context().audio();
    world.set_backend(std::move(backend));
    world.Update(kDelta);  // sources and the buffer made before timing
    int64_t allocations = 0;
    for (auto _ : state) {
        scene.Move();
        const int64_t before = BenchSupport::AllocationCount();
        world.Update(kDelta);
        allocations += BenchSupport::AllocationCount() - before;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    // Lets go of the backend while the scene's voices still exist.
    world.set_backend(nullptr);
}
BENCHMARK(BM_AudioHook64Voices);

void BM_AudioBareLoop64Voices(benchmark::State& state) {
    UseWaveDriver();
    Scene scene;
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device != nullptr ? alcCreateContext(device, nullptr) : nullptr;
    if (context == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    alcMakeContextCurrent(context);
    // OpenAL's own attenuation is off because the loop works distance into the gain; otherwise it
    // could be applied twice.
    alDistanceModel(AL_NONE);
    const Engine::AudioClip& clip = *scene.sources[0]->clip();
    std::vector<int16_t> pcm(clip.data().size());
    // The clip peaks at 0.2, so samples reach about 6553, well within 16 bits.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(std::lrint(clip.data()[i] * 32767.0f));
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2), clip.frequency());
    std::vector<ALuint> names(kVoices);
    alGenSources(kVoices, names.data());
    for (ALuint name : names) {
        // Positions are read relative to the listener, so the loop passes directions and never
        // places the listener.
        alSourcei(name, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcei(name, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(name, AL_LOOPING, AL_TRUE);
        alSourcePlay(name);
    }
    // Sized before the loop so that storing offsets allocates nothing.
    std::vector<float> times(kVoices);
    int64_t allocations = 0;
    for (auto _ : state) {
        scene.Move();
        const int64_t before = BenchSupport::AllocationCount();
        alcMakeContextCurrent(context);
        ALCint connected = 1;
        alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
        benchmark::DoNotOptimize(connected);
        alListenerf(AL_GAIN, 1.0f);
        const Engine::Vector3 at = scene.ears->transform().position();
        // Turns world offsets into the listener's own axes.
        const Engine::Quaternion toEars = Engine::Quaternion::Inverse(scene.ears->transform().rotation());
        for (int i = 0; i < kVoices; ++i) {
            const Engine::AudioSource& source = *scene.sources[static_cast<size_t>(i)];
            const ALuint name = names[static_cast<size_t>(i)];
            const float blend = source.spatialBlend();
            const Engine::Vector3 offset = source.transform().position() - at;
            const float distance = offset.magnitude();
            float heard = 1.0f;
            // Linear fade from 1 at the minimum distance to 0 at the maximum. Testing the maximum
            // first means the division below runs only when the maximum exceeds the minimum, so
            // its divisor is positive.
            if (distance >= source.maxDistance()) {
                heard = 0.0f;
            } else if (distance > source.minDistance()) {
                heard = 1.0f - (distance - source.minDistance()) / (source.maxDistance() - source.minDistance());
            }
            // At blend 0 the factor is 1 at any distance; at blend 1 it is the fade alone.
            const float gain = (source.mute() ? 0.0f : source.volume()) * ((1.0f - blend) + blend * heard);
            float x = 0.0f, y = 0.0f, z = -1.0f;
            // A voice on top of the listener has no direction; it keeps the straight-ahead default
            // and avoids a division by zero.
            if (distance > 1e-6f) {
                const Engine::Vector3 local = toEars * offset;
                x = blend * local.x / distance;
                y = blend * local.y / distance;
                // OpenAL looks down negative z, hence the flipped sign. An offset of (3, 0, 4)
                // with unturned ears gives (0.6, 0, -0.8) at blend 1 and (0.3, 0, -0.9) at blend
                // 0.5.
                z = -(blend * local.z / distance + (1.0f - blend));
            }
            alSourcef(name, AL_GAIN, gain);
            // OpenAL takes no negative pitch, so -1 plays as 1, and 0 becomes 0.001.
            alSourcef(name, AL_PITCH, std::max(std::fabs(source.pitch()), 1e-3f));
            alSource3f(name, AL_POSITION, x, y, z);
            ALint playing = AL_INITIAL;
            alGetSourcei(name, AL_SOURCE_STATE, &playing);
            benchmark::DoNotOptimize(playing);
            alGetSourcef(name, AL_SEC_OFFSET, &times[static_cast<size_t>(i)]);
        }
        benchmark::DoNotOptimize(times.data());
        allocations += BenchSupport::AllocationCount() - before;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    // Sources go before the buffer, which can't be deleted while attached to one; likewise the
    // context is released and destroyed before its device closes.
    alDeleteSources(kVoices, names.data());
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}
BENCHMARK(BM_AudioBareLoop64Voices);

}  // namespace

BENCHMARK_MAIN();
