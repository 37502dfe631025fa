/*
 * Opens an OpenAL backend and moves it into the world only on success, reading the device name
 * first because the move leaves the local pointer empty.
 */
#include "engine/audio/sound_device.h"

#include "engine/audio/audio_world.h"
#include "engine/audio/openal_audio_backend.h"

namespace Engine {

std::string OpenSoundDevice(AudioWorld& world, std::string_view deviceName) {
    std::string error;
    std::unique_ptr<OpenAlAudioBackend> backend = OpenAlAudioBackend::Open(deviceName, error);
    if (backend == nullptr) {
        return "Sound: none (" + error + ")";
    }
    std::string line = "Sound: " + backend->deviceName();
    world.set_backend(std::move(backend));
    return line;
}

}  // namespace Engine
