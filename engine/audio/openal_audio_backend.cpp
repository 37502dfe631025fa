/*
 * Turns the voices handed in at each update into sources on an OpenAL device and writes their
 * playing state back. Update checks the device, plans gain and direction for the voices, takes
 * back sources no audible voice holds, then plays the audible ones, lending a source to those
 * without one. Slots outlive the voices they serve and remember what was last attached and
 * written, which is how a later update tells new data or a seek from ordinary progress. Short
 * clips share one buffer between sources, while long ones are fed in chunks through buffers the
 * slot owns.
 */
#include "engine/audio/openal_audio_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/math/quaternion.h"

namespace Engine {

namespace {

// Length in frames, a frame being one sample for each channel. A clip without data still gives at
// least 1, because ConvertFrames takes a remainder by this count; 0.25 s at 44100 Hz gives 11025.
int64_t ClipFrames(const AudioClip& clip) {
    if (!clip.data().empty()) {
        return clip.samples();
    }
    // Described by data alone: silence for its length.
    return std::max<int64_t>(1, std::llround(static_cast<double>(clip.length()) * clip.frequency()));
}

// Has to agree with DeviceChannels: the format tells OpenAL how many interleaved samples make up a
// frame of what ConvertFrames wrote.
ALenum ClipFormat(const AudioClip& clip) { return clip.channels() >= 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// Channels the device is given: mono, or the first two of anything wider.
int32_t DeviceChannels(const AudioClip& clip) { return clip.channels() >= 2 ? 2 : 1; }

// Writes `count` frames of the clip from `first` as 16-bit PCM, wrapping at the end when
// `loop` (else padding with silence).
void ConvertFrames(const AudioClip& clip, int64_t first, int64_t count, bool loop, int16_t* out) {
    const std::vector<float>& data = clip.data();
    const int64_t total = ClipFrames(clip);
    const int32_t inChannels = clip.channels();
    const int32_t outChannels = DeviceChannels(clip);
    for (int64_t i = 0; i < count; ++i) {
        // With a clip of 100 frames, first at 90 and a count of 20, a loop reads frames 90 to 99
        // and then 0 to 9; without one the last ten frames come out as zeros.
        int64_t frame = first + i;
        if (loop) {
            frame %= total;
        }
        for (int32_t c = 0; c < outChannels; ++c) {
            float value = 0.0f;
            if (frame < total && !data.empty()) {
                // The stride is the clip's own channel count, so a six-channel clip gives its
                // channels 0 and 1 and the other four are stepped over.
                value = data[static_cast<size_t>(frame * inChannels + c)];
            }
            // Clamping comes first so that the rounded value fits 16 bits: 1.0 and 1.5 both become
            // 32767, and -1.0 becomes -32767.
            const float scaled = std::clamp(value, -1.0f, 1.0f) * 32767.0f;
            *out++ = static_cast<int16_t>(std::lrint(scaled));
        }
    }
}

float HearingFactor(float distance, float minDistance, float maxDistance) {
    if (distance <= minDistance) {
        return 1.0f;
    }
    if (distance >= maxDistance) {
        return 0.0f;
    }
    return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
}

}  // namespace

struct OpenAlAudioBackend::Impl {
    // The uploaded copy of one unstreamed clip, shared by the sources that play it. The version is
    // that of the clip data the buffer was last filled from.
    struct ClipBuffer {
        ALuint buffer = 0;
        uint32_t version = 0;
        int64_t bytes = 0;
    };

    // A source lent to one voice.
    struct Slot {
        // 0 marks a slot that no voice holds.
        uint64_t voiceId = 0;
        ALuint source = 0;
        int32_t clipId = 0;  // 0: nothing attached yet
        uint32_t clipVersion = 0;
        bool loop = false;
        bool started = false;
        // Cleared and set again in each update; a held slot left unmarked is given back.
        bool seen = false;
        // The time last written back to the voice: a different one means the game seeked.
        float writtenTime = 0.0f;
        // Streaming: four buffers of the slot's own, the clip frame each queued one starts at
        // (in queue order, oldest first) and the next clip frame to queue.
        bool streaming = false;
        std::array<ALuint, kStreamBuffers> streamBuffers{};
        std::array<int64_t, kStreamBuffers> queuedStarts{};
        // How many entries at the front of queuedStarts are valid, in step with the buffers on the
        // source's queue.
        int32_t queued = 0;
        int64_t nextFrame = 0;
        // Taken from the clip in Attach, and the basis for turning stream positions into seconds
        // and back.
        int64_t streamFrames = 0;
        int32_t frequency = 1;
        bool ended = false;  // a non-looping stream queued its last frame
    };

    // What one voice gets this frame.
    struct VoicePlan {
        float gain = 0.0f;
        float x = 0.0f, y = 0.0f, z = -1.0f;  // OpenAL's frame, relative to the listener
        bool audible = false;
    };

    // Both stay null until Open fills them in, so the destructor can clean up after an Open that
    // failed halfway.
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string name;
    bool canTellDisconnect = false;
    // Never cleared once set: a lost device is not opened again by this object.
    bool lost = false;
    bool simulateLoss = false;
    bool warnedCrowd = false;
    int32_t silentVoices = 0;

    std::unordered_map<int32_t, ClipBuffer> clips;
    std::vector<Slot> slots;  // kMaxSources, made once
    // Slots given back, whose sources exist and wait for reuse. New sources are made from the
    // front of slots, so those at sourcesMade and beyond have none yet.
    std::vector<int32_t> freeSlots;
    int32_t sourcesMade = 0;
    std::unordered_map<uint64_t, int32_t> slotOfVoice;
    // Kept between updates to reuse the memory. plans[i] belongs to voices[i], and order holds
    // indices into both.
    std::vector<VoicePlan> plans;
    std::vector<int32_t> order;
    // Conversion scratch shared by whole uploads and stream chunks; alBufferData copies the
    // samples, so it can be overwritten right after the call.
    std::vector<int16_t> pcm;

    // The order matters: OpenAL calls need a current context, a buffer can't be deleted while a
    // source holds it, and the context has to go before its device is closed.
    ~Impl() {
        if (context != nullptr) {
            alcMakeContextCurrent(context);
            for (Slot& slot : slots) {
                if (slot.source != 0) {
                    alSourceStop(slot.source);
                    alSourcei(slot.source, AL_BUFFER, 0);
                    alDeleteSources(1, &slot.source);
                }
                if (slot.streaming) {
                    alDeleteBuffers(kStreamBuffers, slot.streamBuffers.data());
                }
            }
            for (auto& [id, clip] : clips) alDeleteBuffers(1, &clip.buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device != nullptr) {
            alcCloseDevice(device);
        }
    }

    bool Connected() {
        if (simulateLoss) {
            return false;
        }
        // Without the disconnect extension there is nothing to ask, so the device counts as
        // connected.
        if (!canTellDisconnect) {
            return true;
        }
        ALCint connected = 1;
        alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
        return connected != 0;
    }

    // Returns the clip's shared buffer, converting and uploading the samples only on first use or
    // when the clip's version has moved on.
    ALuint BufferFor(const AudioClip& clip) {
        auto [it, made] = clips.try_emplace(clip.GetInstanceID());
        ClipBuffer& entry = it->second;
        // A new entry starts at version 0, which could equal the clip's own version, so it must
        // not pass for an upload already done.
        if (!made && entry.version == clip.version()) {
            return entry.buffer;
        }
        if (entry.buffer == 0) {
            alGenBuffers(1, &entry.buffer);
        } else {
            // OpenAL refuses new data for a buffer a source holds: every source still on the
            // old data lets go (and takes the new data when its own voice comes up).
            for (Slot& slot : slots) {
                // The slot being attached has already recorded the new version, so it is passed
                // over here and keeps its clipId. The others drop to clipId 0, which makes Play
                // attach them again at their voice's time.
                if (slot.source != 0 && slot.clipId == clip.GetInstanceID() && slot.clipVersion != clip.version()) {
                    Detach(slot);
                }
            }
        }
        const int64_t frames = ClipFrames(clip);
        pcm.resize(static_cast<size_t>(frames * DeviceChannels(clip)));
        ConvertFrames(clip, 0, frames, false, pcm.data());
        entry.bytes = static_cast<int64_t>(pcm.size() * sizeof(int16_t));
        alBufferData(entry.buffer, ClipFormat(clip), pcm.data(), static_cast<ALsizei>(entry.bytes), clip.frequency());
        entry.version = clip.version();
        return entry.buffer;
    }

    // Empties a slot's source of every buffer.
    static void Detach(Slot& slot) {
        // Rewound, not just stopped: a stopped source counts every buffer queued later as
        // played.
        alSourceRewind(slot.source);
        alSourcei(slot.source, AL_BUFFER, 0);
        slot.queued = 0;
        slot.clipId = 0;
        slot.started = false;
    }

    // Fills one free buffer with up to half a second of the clip from nextFrame and queues it. At
    // 44100 Hz a chunk is 22050 frames; in a non-looping clip of 450000 frames, the chunk starting
    // at 441000 is cut to 9000 and ends the stream.
    void QueueChunk(Slot& slot, const AudioClip& clip, ALuint buffer) {
        const int64_t chunk = std::max<int64_t>(1, std::llround(kStreamBufferSeconds * slot.frequency));
        int64_t count = chunk;
        if (!slot.loop) {
            count = std::min(chunk, slot.streamFrames - slot.nextFrame);
        }
        if (count <= 0) {
            slot.ended = true;
            return;
        }
        pcm.resize(static_cast<size_t>(count * DeviceChannels(clip)));
        ConvertFrames(clip, slot.nextFrame, count, slot.loop, pcm.data());
        alBufferData(buffer, ClipFormat(clip), pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                     clip.frequency());
        alSourceQueueBuffers(slot.source, 1, &buffer);
        // The index stays in range because callers empty the queue or take a buffer off it before
        // they queue another.
        slot.queuedStarts[static_cast<size_t>(slot.queued++)] = slot.nextFrame;
        slot.nextFrame += count;
        // A looping stream never ends. With 450000 frames, a chunk from 441000 wraps and the next
        // one starts at 463050 - 450000 = 13050.
        if (slot.loop) {
            slot.nextFrame %= slot.streamFrames;
        } else if (slot.nextFrame >= slot.streamFrames) {
            slot.ended = true;
        }
    }

    // Starts the stream over from `time` seconds.
    void RestartStream(Slot& slot, const AudioClip& clip, float time) {
        // Emptying the queue frees all the stream buffers for refilling. The source is left in its
        // initial state, and Play starts it later in the same update unless the voice is held.
        alSourceRewind(slot.source);
        alSourcei(slot.source, AL_BUFFER, 0);
        slot.queued = 0;
        slot.ended = false;
        // Clamped to the last frame, so a time at or past the end still queues something; 2.0 s at
        // 44100 Hz starts at frame 88200.
        slot.nextFrame =
            std::clamp<int64_t>(std::llround(static_cast<double>(time) * slot.frequency), 0, slot.streamFrames - 1);
        for (ALuint buffer : slot.streamBuffers) {
            if (slot.ended) {
                break;
            }
            QueueChunk(slot, clip, buffer);
        }
    }

    // Takes back played stream buffers and fills them with what comes next.
    void Refill(Slot& slot, const AudioClip& clip) {
        ALint processed = 0;
        alGetSourcei(slot.source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(slot.source, 1, &buffer);
            // Buffers come off the queue oldest first, so the start frames shift down by one to
            // stay matched with it. The stale last entry lies beyond the reduced count.
            std::copy(slot.queuedStarts.begin() + 1, slot.queuedStarts.end(), slot.queuedStarts.begin());
            --slot.queued;
            // After the end, played buffers stay off the queue, which runs dry and lets the source
            // stop for good.
            if (!slot.ended) {
                QueueChunk(slot, clip, buffer);
            }
        }
    }

    float StreamTime(const Slot& slot) const {
        if (slot.queued == 0) {
            return 0.0f;
        }
        ALint offset = 0;
        alGetSourcei(slot.source, AL_SAMPLE_OFFSET, &offset);
        // The offset counts from the start of the oldest buffer still queued and can reach into
        // later ones, which continue it in clip order. With a start of 441000, an offset of 10000
        // and 450000 frames, the position has wrapped to frame 1000.
        const int64_t frame = (slot.queuedStarts[0] + offset) % slot.streamFrames;
        return static_cast<float>(static_cast<double>(frame) / slot.frequency);
    }

    // Sets a slot up for its voice's clip (first time, or the clip's data changed).
    void Attach(Slot& slot, const AudioVoice& voice) {
        const AudioClip& clip = *voice.clip;
        // Comes first because OpenAL takes neither a new buffer on a playing source nor the
        // deletion of buffers still queued.
        Detach(slot);
        slot.clipId = clip.GetInstanceID();
        // Recorded before BufferFor runs; with an old version here, BufferFor would detach this
        // very slot.
        slot.clipVersion = clip.version();
        slot.loop = voice.loop;
        const bool stream = clip.length() > kStreamAboveSeconds;
        // The streaming flag doubles as ownership of the four buffers: the destructor and the
        // buffer counts go by it, so it changes together with their creation and deletion.
        if (stream && !slot.streaming) {
            alGenBuffers(kStreamBuffers, slot.streamBuffers.data());
            slot.streaming = true;
        } else if (!stream && slot.streaming) {
            alDeleteBuffers(kStreamBuffers, slot.streamBuffers.data());
            slot.streaming = false;
        }
        if (stream) {
            slot.frequency = clip.frequency();
            slot.streamFrames = ClipFrames(clip);
            // A looping source would repeat its queue and never report buffers as played. Streams
            // loop in QueueChunk instead.
            alSourcei(slot.source, AL_LOOPING, AL_FALSE);
            RestartStream(slot, clip, voice.time);
        } else {
            alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
            alSourcei(slot.source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
            alSourcef(slot.source, AL_SEC_OFFSET, voice.time);
        }
        // Keeps a voice that is held before it starts from looking like a seek in the next update.
        slot.writtenTime = voice.time;
    }

    // Lends a slot to a voice that has none, reusing a returned source before making a new one.
    // Gives -1 when all kMaxSources are lent.
    int32_t TakeSlot(uint64_t voiceId) {
        int32_t index = -1;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else if (sourcesMade < kMaxSources) {
            index = sourcesMade++;
            Slot& slot = slots[static_cast<size_t>(index)];
            alGenSources(1, &slot.source);
            // Set once for the life of the source, since the positions from PlanVoices are already
            // relative to the listener.
            alSourcei(slot.source, AL_SOURCE_RELATIVE, AL_TRUE);
        } else {
            return -1;
        }
        Slot& slot = slots[static_cast<size_t>(index)];
        slot.voiceId = voiceId;
        // No clip has been attached for this voice, so Play goes through Attach.
        slot.clipId = 0;
        slot.started = false;
        slotOfVoice.emplace(voiceId, index);
        return index;
    }

    // Frees the slot but keeps its source, and any stream buffers, for the next voice. Detaching
    // lets go of a shared buffer, which could not be refilled or deleted otherwise.
    void GiveBack(int32_t index) {
        Slot& slot = slots[static_cast<size_t>(index)];
        Detach(slot);
        slotOfVoice.erase(slot.voiceId);
        slot.voiceId = 0;
        freeSlots.push_back(index);
    }

    // Works out gain, direction and who may hold a source, without touching OpenAL. It reads
    // slotOfVoice as the last update left it, so it has to run before sources are given back.
    void PlanVoices(std::span<AudioVoice* const> voices, const AudioListenerState& listener) {
        plans.resize(voices.size());
        const Quaternion toListener = Quaternion::Inverse(listener.rotation);
        for (size_t i = 0; i < voices.size(); ++i) {
            const AudioVoice& voice = *voices[i];
            VoicePlan& plan = plans[i];
            // Plans are reused between updates, so old values are cleared; the default direction
            // is straight ahead.
            plan = {};
            if (!voice.playing || voice.clip == nullptr) {
                continue;
            }
            plan.audible = true;
            // A muted voice still counts as audible with gain 0: it may hold a source and keep its
            // time, but ranks behind louder voices when sources run short.
            const float volume = voice.mute ? 0.0f : voice.volume;
            if (!listener.present) {
                plan.gain = volume;
                continue;
            }
            const float blend = std::clamp(voice.spatialBlend, 0.0f, 1.0f);
            const Vector3 offset = voice.position - listener.position;
            const float distance = offset.magnitude();
            // Volume 0.8, blend 0.5 and a hearing factor of 0.5 give 0.8 * (0.5 + 0.25) = 0.6.
            plan.gain =
                volume * ((1.0f - blend) + blend * HearingFactor(distance, voice.minDistance, voice.maxDistance));
            // At the listener's own position there is no direction to divide out, and the default
            // stays. With a blend of 0.5, a source straight to the right lands at (0.5, 0, -0.5),
            // halfway between right and front.
            if (distance > 1e-6f) {
                const Vector3 local = toListener * offset;
                // Drawn towards the front as the blend falls; the engine's forward is +z,
                // OpenAL's is -z.
                plan.x = blend * local.x / distance;
                plan.y = blend * local.y / distance;
                plan.z = -(blend * local.z / distance + (1.0f - blend));
            }
        }
        // Too many voices: the loudest keep sources, ties going to those that hold one.
        size_t audible = 0;
        order.clear();
        for (size_t i = 0; i < plans.size(); ++i) {
            if (plans[i].audible) {
                order.push_back(static_cast<int32_t>(i));
                ++audible;
            }
        }
        silentVoices = 0;
        if (audible <= static_cast<size_t>(kMaxSources)) {
            return;
        }
        auto louder = [&](int32_t a, int32_t b) {
            const float ga = plans[static_cast<size_t>(a)].gain;
            const float gb = plans[static_cast<size_t>(b)].gain;
            if (ga != gb) {
                return ga > gb;
            }
            // Without this tie-break, voices of equal gain could trade sources from one update to
            // the next, and each trade restarts playback on another source.
            const bool ha = slotOfVoice.contains(voices[static_cast<size_t>(a)]->id);
            const bool hb = slotOfVoice.contains(voices[static_cast<size_t>(b)]->id);
            if (ha != hb) {
                return ha;
            }
            return a < b;
        };
        // Only the split matters, not the order inside each part: with 130 audible voices, the 128
        // that rank highest come first and the last two lose their sources.
        std::nth_element(order.begin(), order.begin() + kMaxSources, order.end(), louder);
        for (size_t k = static_cast<size_t>(kMaxSources); k < order.size(); ++k) {
            plans[static_cast<size_t>(order[k])].audible = false;
            ++silentVoices;
        }
        if (!warnedCrowd) {
            warnedCrowd = true;
            Log::Warning("Sound: more than " + std::to_string(kMaxSources) +
                         " voices at once; the quietest play silently");
        }
    }

    // Plays one voice on its source, taking one when it has none; false when none is free.
    bool Play(AudioVoice& voice, const VoicePlan& plan, const AudioListenerState& listener) {
        auto it = slotOfVoice.find(voice.id);
        int32_t index = it != slotOfVoice.end() ? it->second : TakeSlot(voice.id);
        if (index < 0) {
            return false;
        }
        Slot& slot = slots[static_cast<size_t>(index)];
        slot.seen = true;
        const AudioClip& clip = *voice.clip;
        if (slot.clipId != clip.GetInstanceID() || slot.clipVersion != clip.version()) {
            Attach(slot, voice);
        } else if (voice.time != slot.writtenTime) {
            if (slot.streaming) {
                RestartStream(slot, clip, voice.time);
            } else {
                alSourcef(slot.source, AL_SEC_OFFSET, voice.time);
            }
        }
        if (voice.loop != slot.loop) {
            slot.loop = voice.loop;
            // A stream needs no call here, since QueueChunk reads slot.loop for the chunks it has
            // yet to queue.
            if (!slot.streaming) {
                alSourcei(slot.source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
            }
        }
        alSourcef(slot.source, AL_GAIN, plan.gain);
        // OpenAL takes only positive pitches, so the sign is dropped and the value kept at 0.001
        // or more; a pitch of 0 is treated as a hold below.
        alSourcef(slot.source, AL_PITCH, std::max(std::fabs(voice.pitch), 1e-3f));
        alSource3f(slot.source, AL_POSITION, plan.x, plan.y, plan.z);

        // Done before the state is read and the source played: a stopped source starts from the
        // front of its queue, so played buffers must be gone or they would sound again.
        if (slot.streaming) {
            Refill(slot, clip);
        }
        ALint state = AL_INITIAL;
        alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
        const bool hold = voice.paused || listener.paused || voice.pitch == 0.0f;
        if (hold) {
            if (state == AL_PLAYING) {
                alSourcePause(slot.source);
            }
        } else if (state != AL_PLAYING) {
            // A stopped source alone does not mean the end, since a stream also stops when its
            // queue runs dry. It counts as finished only if it had started and, for a stream, its
            // last frame was queued.
            if (state == AL_STOPPED && slot.started && (!slot.streaming || slot.ended)) {
                // Played out on the device.
                voice.playing = false;
                voice.time = 0.0f;
                slot.writtenTime = 0.0f;
                return true;
            }
            // A stream starved between hooks plays on from the buffers just queued.
            alSourcePlay(slot.source);
            slot.started = true;
        }
        if (!slot.started) {
            return true;  // held before it began: the time stays where the game put it
        }
        // Whole buffers report seconds into the clip directly, while a stream's position has to be
        // worked out from its queue.
        voice.time = slot.streaming ? StreamTime(slot) : [&] {
            ALfloat seconds = 0.0f;
            alGetSourcef(slot.source, AL_SEC_OFFSET, &seconds);
            return seconds;
        }();
        slot.writtenTime = voice.time;
        return true;
    }
};

OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
OpenAlAudioBackend::~OpenAlAudioBackend() = default;

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open(std::string_view deviceName, std::string& error) {
    auto impl = std::make_unique<Impl>();
    const std::string wanted(deviceName);
    // OpenAL picks the default device when given a null name.
    impl->device = alcOpenDevice(wanted.empty() ? nullptr : wanted.c_str());
    if (impl->device == nullptr) {
        error = wanted.empty() ? "no sound device could be opened"
                               : "the sound device \"" + wanted + "\" could not be opened";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    // On either failure impl goes out of scope, and its destructor releases the device and any
    // context made so far.
    if (impl->context == nullptr || alcMakeContextCurrent(impl->context) == ALC_FALSE) {
        error = "the sound device took no context";
        return nullptr;
    }
    const ALCchar* name = nullptr;
    // The wider enumeration extension is asked first for the name, with the basic specifier as the
    // fallback.
    if (alcIsExtensionPresent(impl->device, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE) {
        name = alcGetString(impl->device, ALC_ALL_DEVICES_SPECIFIER);
    }
    if (name == nullptr) {
        name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
    }
    impl->name = name != nullptr ? name : "";
    impl->canTellDisconnect = alcIsExtensionPresent(impl->device, "ALC_EXT_disconnect") == ALC_TRUE;
    // Gains are computed here, by the engine's own rule.
    alDistanceModel(AL_NONE);
    // Sized once and never resized, so slot indices and references hold for the backend's life.
    // Sources themselves are made later, on demand.
    impl->slots.resize(static_cast<size_t>(kMaxSources));
    impl->freeSlots.reserve(static_cast<size_t>(kMaxSources));
    impl->slotOfVoice.reserve(static_cast<size_t>(kMaxSources) * 2);
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(impl)));
}

const std::string& OpenAlAudioBackend::deviceName() const { return impl_->name; }

void OpenAlAudioBackend::Update(std::span<AudioVoice* const> voices, const AudioListenerState& listener,
                                float unscaledDeltaTime) {
    Impl& d = *impl_;
    // Asked until the loss is noticed; from then on updates skip OpenAL altogether and the warning
    // is not repeated.
    if (!d.lost && !d.Connected()) {
        d.lost = true;
        Log::Warning("Sound device lost");
    }
    if (d.lost) {
        for (AudioVoice* voice : voices) RecordingAudioBackend::Advance(*voice, listener, unscaledDeltaTime);
        return;
    }
    alcMakeContextCurrent(d.context);
    alListenerf(AL_GAIN, std::clamp(listener.volume, 0.0f, 1.0f));
    d.PlanVoices(voices, listener);
    // Sources of voices gone or gone silent go back first, so that new and louder voices can
    // take them in this same update.
    for (Impl::Slot& slot : d.slots) slot.seen = false;
    for (size_t i = 0; i < voices.size(); ++i) {
        if (d.plans[i].audible) {
            auto it = d.slotOfVoice.find(voices[i]->id);
            if (it != d.slotOfVoice.end()) {
                d.slots[static_cast<size_t>(it->second)].seen = true;
            }
        }
    }
    // Slots beyond sourcesMade have no source to detach, and those with voiceId 0 are already in
    // freeSlots and must not be added twice.
    for (int32_t index = 0; index < d.sourcesMade; ++index) {
        const Impl::Slot& slot = d.slots[static_cast<size_t>(index)];
        if (slot.voiceId != 0 && !slot.seen) {
            d.GiveBack(index);
        }
    }
    for (size_t i = 0; i < voices.size(); ++i) {
        AudioVoice& voice = *voices[i];
        // A voice is moved on either by its source or by Advance, never by both in one update.
        if (!d.plans[i].audible || !d.Play(voice, d.plans[i], listener)) {
            RecordingAudioBackend::Advance(voice, listener, unscaledDeltaTime);
        }
    }
}

// Sources let go before the buffer is deleted, as OpenAL refuses to delete one in use. A voice
// still on the clip finds clipId 0 in its slot and attaches again in the next update.
void OpenAlAudioBackend::ReleaseClips(std::span<const int32_t> clipIds) {
    Impl& d = *impl_;
    // After a loss the entries simply stay until the destructor deletes them.
    if (d.lost) {
        return;
    }
    alcMakeContextCurrent(d.context);
    for (const int32_t clipId : clipIds) {
        for (Impl::Slot& slot : d.slots) {
            if (slot.source != 0 && slot.clipId == clipId) {
                Impl::Detach(slot);
            }
        }
        auto it = d.clips.find(clipId);
        // A clip that was only streamed has no entry here; its samples sit in buffers that stay
        // with the slot.
        if (it != d.clips.end()) {
            alDeleteBuffers(1, &it->second.buffer);
            d.clips.erase(it);
        }
    }
}

// Counts stream buffers by slot, lent or not: three uploaded clips and two streaming slots give 3
// + 2 * 4 = 11.
int32_t OpenAlAudioBackend::bufferCount() const {
    int32_t count = static_cast<int32_t>(impl_->clips.size());
    for (const Impl::Slot& slot : impl_->slots) {
        if (slot.streaming) {
            count += kStreamBuffers;
        }
    }
    return count;
}

int64_t OpenAlAudioBackend::bufferBytes() const {
    alcMakeContextCurrent(impl_->context);
    int64_t bytes = 0;
    for (const auto& [id, clip] : impl_->clips) bytes += clip.bytes;
    for (const Impl::Slot& slot : impl_->slots) {
        if (slot.streaming) {
            ALint size = 0;
            for (ALuint buffer : slot.streamBuffers) {
                // Asked of OpenAL because chunk sizes vary with rate, channels and the cut at a
                // clip's end, and the slot does not record them.
                alGetBufferi(buffer, AL_SIZE, &size);
                bytes += size;
            }
        }
    }
    return bytes;
}

// Counts the slots lent out now, not the sources made so far, which may be more.
int32_t OpenAlAudioBackend::sourceCount() const { return static_cast<int32_t>(impl_->slotOfVoice.size()); }
int32_t OpenAlAudioBackend::silentVoiceCount() const { return impl_->silentVoices; }
void OpenAlAudioBackend::SimulateDeviceLoss() { impl_->simulateLoss = true; }

}  // namespace Engine
