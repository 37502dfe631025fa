#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// Reads RIFF WAVE files: PCM of 8, 16, 24 or 32 bits and 32-bit float, any channel count
// up to 8. Every chunk size is checked against the file, so a truncated or hostile file
// is refused, never read past.
class WavReader {
public:
    struct Sound {
        int32_t channels = 0;
        int32_t frequency = 0;
        // Floats in [-1, 1], channels interleaved.
        std::vector<float> samples;
    };

    WavReader() = delete;

    // None with `error` set when the file is not a WAVE file this reader decodes.
    static std::optional<Sound> Read(std::span<const uint8_t> bytes, std::string& error);
};

}  // namespace Engine
