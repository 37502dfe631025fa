/*
 * Makes the audio classes known to the reflection module and teaches asset loading to turn WAV
 * bytes into clips. RegisterAudioTypes is the entry point: it runs the three DescribeType
 * functions on the given module and then registers the reader. Each description binds names to
 * members or accessors, so access by name ends up in the same objects the audio code works on.
 */
#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/wav_reader.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"
#include "engine/render/render_types.h"
#include "engine/resources/asset_loading.h"
#include "engine/resources/asset_reader.h"
#include "engine/resources/data_asset.h"

namespace Engine {

namespace {

using Reflect::Private;
using Reflect::Stored;

// Clips come as WAV files of their own at the clip's resource path, or as a JSON
// description of their length alone.
class AudioClipReader final : public AssetReader {
public:
    const Reflect::Type* BaseType() const override { return Reflect::Type::Of<AudioClip>(); }
    std::vector<std::string> Extensions() const override { return {"wav"}; }
    MadeAsset ReadFile(const std::string& name, const std::string& bytes) const override {
        std::string error;
        // The span views the string's bytes without copying them, which is enough because decoding
        // finishes within this call.
        std::optional<WavReader::Sound> sound = WavReader::Read(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), error);
        // Decoding failure surfaces as a DataError carrying the decoder's own message, and no clip
        // is made.
        if (!sound) {
            throw DataError("", "not a readable WAV file: " + error);
        }
        auto clip = std::make_unique<AudioClip>();
        clip->set_name(name);
        // SetData works out the frame count and length from the samples, so neither is taken from
        // the file separately.
        clip->SetData(std::move(sound->samples), sound->channels, sound->frequency);
        MadeAsset made;
        // `object` must be set before the move, which leaves `clip` null; the object's address
        // stays the same under its new owner.
        made.object = clip.get();
        made.owned = std::move(clip);
        return made;
    }
};

}  // namespace

// `length` is stored on its own, so a clip described by data can last 2.5 s while `samples` is 0.
// Playback still ends on time, because voices are measured against length(). `samples` has a
// getter alone, being derived in SetData.
void AudioClip::DescribeType(Reflect::Module& module) {
    AssetClass<AudioClip>(module, "Engine.AudioClip")
        .Base<Object>()
        .Field("length", &AudioClip::length_, Private | Stored)
        .Field("frequency", &AudioClip::frequency_, Private | Stored)
        .Field("channels", &AudioClip::channels_, Private | Stored)
        .Property("samples", &AudioClip::samples);
}

// The settings are bound straight to their members, while `time` goes through set_time and so is
// limited to the clip's length. `isPlaying` can be read but not set.
void AudioSource::DescribeType(Reflect::Module& module) {
    ComponentClass<AudioSource>(module, "Engine.AudioSource")
        .Base<Behaviour>()
        .Field("clip", &AudioSource::clip_, Private | Stored)
        .Field("loop", &AudioSource::loop_, Private | Stored)
        .Field("playOnAwake", &AudioSource::playOnAwake_, Private | Stored)
        .Field("volume", &AudioSource::volume_, Private | Stored)
        .Field("pitch", &AudioSource::pitch_, Private | Stored)
        .Field("mute", &AudioSource::mute_, Private | Stored)
        .Field("spatialBlend", &AudioSource::spatialBlend_, Private | Stored)
        .Field("minDistance", &AudioSource::minDistance_, Private | Stored)
        .Field("maxDistance", &AudioSource::maxDistance_, Private | Stored)
        .Property("isPlaying", &AudioSource::isPlaying)
        .Property("time", &AudioSource::time, &AudioSource::set_time)
        .Method("Play", &AudioSource::Play)
        .Method("Pause", &AudioSource::Pause)
        .Method("Stop", &AudioSource::Stop);
}

// Both properties use static accessors and no field is stored, so a listener carries no volume or
// pause of its own.
void AudioListener::DescribeType(Reflect::Module& module) {
    ComponentClass<AudioListener>(module, "Engine.AudioListener")
        .Base<Behaviour>()
        .Property("volume", &AudioListener::volume, &AudioListener::set_volume)
        .Property("pause", &AudioListener::pause, &AudioListener::set_pause);
}

void RegisterAudioTypes(Reflect::Module& engine) {
    AudioClip::DescribeType(engine);
    AudioSource::DescribeType(engine);
    AudioListener::DescribeType(engine);
    AssetReaders::Register(std::make_shared<AudioClipReader>());
}

}  // namespace Engine
