/*
 * Decodes a RIFF WAVE image in memory into interleaved floats. Read walks the chunks in file
 * order, takes the layout from the format chunk and returns at the first data chunk, so the format
 * has to come before the data. Other chunks are skipped by their size. Sample turns one value of
 * any accepted width into a float.
 */
#include "engine/audio/wav_reader.h"

#include <cstring>

namespace Engine {

namespace {

// Assembles the little-endian bytes one by one, so neither the host's byte order nor the alignment
// of p matters.
uint32_t U32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

// Reads bits / 8 bytes from p. Read has already limited the widths, so the default case is 32-bit
// integers.
float Sample(const uint8_t* p, uint16_t bits, bool isFloat) {
    if (isFloat) {
        float value;
        const uint32_t raw = U32(p);
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }
    switch (bits) {
        case 8:
            // 8-bit WAVE samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
            // gives about 0.992.
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16:
            return static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
        case 24: {
            // Sign-extend through the top byte of a 32-bit word, without shifting a negative.
            const uint32_t raw = uint32_t{p[0]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 24;
            // The bytes 00 00 80 become 0x80000000, which is -1.0 once signed and divided.
            return static_cast<float>(static_cast<int32_t>(raw)) / 2147483648.0f;
        }
        default:
            return static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
    }
}

}  // namespace

std::optional<WavReader::Sound> WavReader::Read(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return std::nullopt;
    }
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = U32(chunk + 4);
        // Subtracting from the file size can't wrap, as the loop condition guarantees the 8 header
        // bytes.
        if (size > bytes.size() - at - 8) {
            error = "a chunk runs past the end of the file";
            return std::nullopt;
        }
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) {
                error = "the format chunk is too short";
                return std::nullopt;
            }
            format = U16(body);
            channels = U16(body + 2);
            rate = U32(body + 4);
            bits = U16(body + 14);
            // The sub-format code sits at bytes 24 and 25 of the body, hence the 26.
            if (format == kExtensible && size >= 26) {
                format = U16(body + 24);  // the sub-format GUID starts with the format code
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "the data chunk comes before the format chunk";
                return std::nullopt;
            }
            const bool isFloat = format == kFloat;
            if ((format != kPcm && !isFloat) || (isFloat && bits != 32) ||
                (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
                error = "unsupported sample format";
                return std::nullopt;
            }
            if (channels == 0 || channels > 8 || rate == 0 || rate > 384000) {
                error = "unsupported channel count or rate";
                return std::nullopt;
            }
            const size_t width = bits / 8u;
            // A trailing partial frame is dropped: 10 bytes of 16-bit stereo hold 10 / 4 = 2
            // frames, so 4 samples.
            const size_t frames = size / (width * channels);
            Sound sound;
            sound.channels = channels;
            sound.frequency = static_cast<int32_t>(rate);
            sound.samples.resize(frames * channels);
            for (size_t i = 0; i < sound.samples.size(); ++i) {
                sound.samples[i] = Sample(body + i * width, bits, isFloat);
            }
            return sound;
        }
        // Chunks are padded to an even size.
        at += 8 + static_cast<size_t>(size) + (size & 1u);
    }
    error = haveFormat ? "the file has no data chunk" : "the file has no format chunk";
    return std::nullopt;
}

}  // namespace Engine
