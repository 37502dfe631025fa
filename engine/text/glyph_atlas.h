#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/color32.h"
#include "engine/text/font.h"

namespace Engine {

class Texture2D;

// The glyphs text has drawn, rasterised at their pixel sizes into Alpha8 pages of
// 1024 × 1024 (at most 4; white with the coverage as alpha). Glyphs of one face and size go
// on shelves of their own; when every page is full, the least recently used size is
// evicted (its shelves are reused) and `generation` goes up, so that text built from the
// atlas builds again. Pages reach their textures through Upload, once a frame.
class GlyphAtlas {
public:
    static constexpr int32_t kPageSize = 1024;
    static constexpr int32_t kMaxPages = 4;

    // Where a glyph sits, in pixels from its page's top left, and its box from the pen.
    struct Entry {
        int16_t page = -1;
        uint16_t x = 0;
        uint16_t y = 0;
        uint16_t width = 0;
        uint16_t height = 0;
        int16_t left = 0;
        int16_t top = 0;
    };

    GlyphAtlas() = default;
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph at that size, rasterised on first use; null when it fits nowhere even
    // after evicting every other size.
    const Entry* Get(const FontFace& face, uint32_t glyph, int32_t pixelSize);
    Texture2D* page(int32_t index) const;
    int32_t pageCount() const { return static_cast<int32_t>(pages_.size()); }
    uint64_t generation() const { return generation_; }
    // Glyphs rasterised so far (a cached glyph is not rasterised again).
    int64_t rasterCount() const { return rasterCount_; }
    // Hands changed pages to their textures (Apply), and starts a new round for "recently".
    void Upload();

private:
    struct Shelf {
        int32_t page = 0;
        int32_t y = 0;
        int32_t height = 0;
        int32_t x = 0;
        uint64_t owner = 0;  // size key; 0 when free
    };
    struct Page {
        Ref<Texture2D> texture;
        std::vector<Color32> pixels;  // rows from the bottom, as textures keep them
        int32_t nextY = 0;
        bool dirty = false;
    };

    bool Place(uint64_t size, int32_t width, int32_t height, int32_t& page, int32_t& x, int32_t& y);
    bool EvictOneSize(uint64_t keep);

    std::unordered_map<uint64_t, Entry> entries_;
    std::unordered_map<uint64_t, uint64_t> lastUse_;  // size key -> round
    std::vector<Shelf> shelves_;
    std::vector<Page> pages_;
    GlyphBitmap bitmap_;
    uint64_t round_ = 1;
    uint64_t lastSize_ = 0;
    uint64_t lastSizeRound_ = 0;
    uint64_t generation_ = 0;
    int64_t rasterCount_ = 0;
};

}  // namespace Engine
