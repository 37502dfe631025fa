/*
 * Converts between Color32 pixels and PNG bytes held in memory through libpng's png_image calls.
 * Both directions use the same negative stride, so a picture that is encoded and decoded again
 * keeps its row order. Failure shows in the return value: an empty vector from encoding, nullopt
 * plus an error text from decoding.
 */
#include "engine/render/png_codec.h"

#include <png.h>

#include <cstring>

namespace Engine {

std::vector<uint8_t> PngCodec::Encode(int32_t width, int32_t height, std::span<const Color32> pixels) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        return {};
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // A negative row stride writes the bottom-up rows top down, as PNG wants them.
    const auto stride = -static_cast<png_int_32>(width) * 4;
    // With a null buffer the first call only computes the byte count; the second writes the file
    // and sets size to the bytes used.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), stride, nullptr)) {
        png_image_free(&image);
        return {};
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), stride, nullptr)) {
        png_image_free(&image);
        return {};
    }
    out.resize(size);
    return out;
}

std::optional<PngCodec::Image> PngCodec::Decode(std::span<const uint8_t> data, std::string& error, int32_t maxSide) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (data.empty() || !png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        error = data.empty() ? "no data" : image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    if (maxSide > 0 &&
        (image.width > static_cast<png_uint_32>(maxSide) || image.height > static_cast<png_uint_32>(maxSide))) {
        error = "too large";
        png_image_free(&image);
        return std::nullopt;
    }
    // Only the header has been read here, so an oversized picture is refused before pixel memory
    // is reserved. The 64-bit product cannot overflow: 8192 x 8192 passes, 8193 x 8192 does not.
    if (image.width == 0 || image.height == 0 ||
        static_cast<int64_t>(image.width) * static_cast<int64_t>(image.height) > kMaxPixels) {
        error = "the picture's size is out of range";
        png_image_free(&image);
        return std::nullopt;
    }
    // Reading the header stored the file's own format here; replacing it makes libpng convert to
    // four bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    Image result;
    result.width = static_cast<int32_t>(image.width);
    result.height = static_cast<int32_t>(image.height);
    result.pixels.resize(static_cast<size_t>(image.width) * image.height);
    const auto stride = -static_cast<png_int_32>(image.width) * 4;
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), stride, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return result;
}

}  // namespace Engine
