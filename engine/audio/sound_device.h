#pragma once

#include <string>
#include <string_view>

namespace Engine {

class AudioWorld;

// The program's sound device: opens `deviceName` (the default device when empty) and hands
// it to `world`; without a device the world keeps the backend it has. Returns the line the
// program prints: "Sound: <device name>" or "Sound: none (<reason>)".
std::string OpenSoundDevice(AudioWorld& world, std::string_view deviceName);

}  // namespace Engine
