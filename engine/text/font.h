#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace Engine {

// One glyph of a shaped run: advances and offsets in units of the font's size (an em of 1).
struct ShapedGlyph {
    uint32_t glyph = 0;
    uint32_t cluster = 0;  // UTF-16 index of its first character in the shaped text
    float advance = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// A glyph rasterised: coverage rows from the top, and its box from the pen position in
// pixels (left to the right, top upwards from the baseline).
struct GlyphBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t left = 0;
    int32_t top = 0;
    std::vector<uint8_t> coverage;
};

// One font file opened with FreeType and shaped with HarfBuzz (both only inside font.cpp).
// Shaping is unhinted and size-free; rasterising is at a whole pixel size.
class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Null with `error` when the file is not a font FreeType reads.
    static std::shared_ptr<FontFace> Open(const std::string& file, std::string& error);

    // Unique for the process's life, so caches can key on it.
    int32_t id() const { return id_; }
    // Above and below the baseline, in ems (descender negative).
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }

    // Shapes `length` UTF-16 units of `text` from `start` (the rest is context), with the
    // script and direction read from the text, appending to `out` with advances and offsets
    // multiplied by `size` (so a layout takes HarfBuzz's output in one pass).
    void Shape(std::u16string_view text, size_t start, size_t length, std::vector<ShapedGlyph>& out,
               float size = 1.0f) const;
    // Rasterises a glyph at `pixelSize`; false when FreeType cannot.
    bool Render(uint32_t glyph, int32_t pixelSize, GlyphBitmap& out) const;

private:
    struct Impl;
    FontFace() = default;

    std::unique_ptr<Impl> impl_;
    int32_t id_ = 0;
    float ascender_ = 0.8f;
    float descender_ = -0.2f;
};

// A font asset: Fonts/<name>.json names its files inside the system's font folders
// (/usr/share/fonts, and the folders of CORVEL_FONT_PATH, colon-separated).
class Font : public Object {
public:
    const std::string& file() const { return file_; }
    const std::string& boldFile() const { return boldFile_; }
    // The regular or bold face (the regular one when there is no bold file); null before load.
    FontFace* face(bool bold) const { return bold && bold_ ? bold_.get() : regular_.get(); }

    // Opens the files; false with `error` set ("Font file <path> not found (...)").
    bool Open(std::string& error);
    // The file a font path names: empty with `error` for an absolute path, one that climbs
    // out with "..", or one found in no font folder.
    static std::string Resolve(std::string_view path, std::string& error);

    static void DescribeType(Reflect::Module& module);

private:
    std::string file_;
    std::string boldFile_;
    std::shared_ptr<FontFace> regular_;
    std::shared_ptr<FontFace> bold_;
};

}  // namespace Engine
