#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/color32.h"
#include "engine/render/png_codec.h"

namespace TestSupport {

// A `width` x `height` PNG in one colour, its first pixel red.
inline std::string TestPng(int32_t width, int32_t height) {
    std::vector<Engine::Color32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height),
                                        Engine::Color32(10, 20, 30, 255));
    pixels.front() = Engine::Color32(255, 0, 0, 255);
    const std::vector<uint8_t> bytes = Engine::PngCodec::Encode(width, height, pixels);
    return std::string(bytes.begin(), bytes.end());
}

// The PNG chunk checksum (CRC-32 over the chunk's type and data).
inline uint32_t PngChunkCrc(const std::string& bytes, size_t begin, size_t end) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = begin; i < end; ++i) {
        crc ^= static_cast<uint8_t>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A 1 x 1 PNG whose header declares `side` x `side` (with a valid checksum): a reader that
// checks sizes refuses it from the header alone.
inline std::string DeclaredSizePng(uint32_t side) {
    std::string png = TestPng(1, 1);
    for (size_t offset : {16u, 20u}) {
        for (int i = 0; i < 4; ++i) png[offset + i] = static_cast<char>((side >> (24 - 8 * i)) & 0xFF);
    }
    // IHDR: length at 8, type at 12, 13 bytes of data from 16, the checksum at 29.
    const uint32_t crc = PngChunkCrc(png, 12, 29);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
    return png;
}

}  // namespace TestSupport
