#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/color32.h"

namespace Engine {

// PNG files through libpng's memory interface. Rows are bottom-up in memory.
class PngCodec {
public:
    struct Image {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<Color32> pixels;
    };

    PngCodec() = delete;

    static std::vector<uint8_t> Encode(int32_t width, int32_t height, std::span<const Color32> pixels);
    // None with `error` set for anything libpng refuses or a picture past the size limit;
    // a `maxSide` above 0 also refuses a picture wider or taller than that ("too large").
    static std::optional<Image> Decode(std::span<const uint8_t> data, std::string& error, int32_t maxSide = 0);

    // Pixels a decoded picture may have, so a hostile header cannot ask for gigabytes.
    static constexpr int64_t kMaxPixels = int64_t{8192} * 8192;
};

}  // namespace Engine
