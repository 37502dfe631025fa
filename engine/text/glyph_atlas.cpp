/*
 * Caches rasterised glyphs in texture pages. Get returns a known glyph at once; otherwise it
 * renders it, has Place find a box on a shelf, evicts other sizes while there is none, and draws
 * into the page's pixels in memory. Upload must follow before the textures show new glyphs; it
 * also advances the round by which eviction judges age. An eviction can erase entries handed out
 * earlier, so holders of them must watch generation().
 */
#include "engine/text/glyph_atlas.h"

#include <algorithm>

#include "engine/render/texture2d.h"

namespace Engine {

namespace {

// A clear pixel on each side of a glyph, so that sampling across its edge meets zero coverage and
// not the next glyph.
constexpr int32_t kPadding = 1;

// The face's id sits above 16 bits of pixel size: id 3 at size 20 gives 3 * 65536 + 20 = 196628.
// With a size of at least 1 the key is never 0, the mark of a free shelf.
uint64_t SizeKey(const FontFace& face, int32_t pixelSize) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(face.id())) << 16) | static_cast<uint16_t>(pixelSize);
}

}  // namespace

// Null also for the page -1 of an entry without pixels.
Texture2D* GlyphAtlas::page(int32_t index) const {
    return index >= 0 && index < pageCount() ? pages_[static_cast<size_t>(index)].texture.get() : nullptr;
}

const GlyphAtlas::Entry* GlyphAtlas::Get(const FontFace& face, uint32_t glyph, int32_t pixelSize) {
    // Keeps the size within SizeKey's 16 bits and above 0: 0 becomes 1, 1500 becomes 1000.
    pixelSize = std::clamp(pixelSize, 1, 1000);
    const uint64_t size = SizeKey(face, pixelSize);
    // Texts ask for runs of one size: the round is noted once per change of size.
    if (size != lastSize_ || lastSizeRound_ != round_) {
        lastUse_[size] = round_;
        lastSize_ = size;
        lastSizeRound_ = round_;
    }
    // The glyph fills the low 32 bits; EvictOneSize shifts them away to find a size's entries.
    const uint64_t key = (size << 32) | glyph;
    if (auto found = entries_.find(key); found != entries_.end()) return &found->second;

    // A failed Render leaves bitmap_ holding the previous glyph, so it is emptied. The empty entry
    // is cached too, and the glyph is not tried again while it stays.
    if (!face.Render(glyph, pixelSize, bitmap_)) bitmap_ = GlyphBitmap{};
    ++rasterCount_;
    Entry entry;
    entry.left = static_cast<int16_t>(bitmap_.left);
    entry.top = static_cast<int16_t>(bitmap_.top);
    // At most 1024 - 2 = 1022, so the padded box fits a page; a larger glyph loses its right and
    // bottom parts.
    entry.width = static_cast<uint16_t>(std::min(bitmap_.width, kPageSize - 2 * kPadding));
    entry.height = static_cast<uint16_t>(std::min(bitmap_.height, kPageSize - 2 * kPadding));
    if (entry.width > 0 && entry.height > 0) {
        int32_t page = 0;
        int32_t x = 0;
        int32_t y = 0;
        // Each eviction removes a size from lastUse_, so the loop ends. On null nothing is cached
        // for this glyph, but evictions already made stand.
        while (!Place(size, entry.width + 2 * kPadding, entry.height + 2 * kPadding, page, x, y)) {
            if (!EvictOneSize(size)) return nullptr;
        }
        entry.page = static_cast<int16_t>(page);
        entry.x = static_cast<uint16_t>(x + kPadding);
        entry.y = static_cast<uint16_t>(y + kPadding);
        Page& target = pages_[static_cast<size_t>(page)];
        // The padded box is cleared, so what a reused shelf held never bleeds in.
        for (int32_t row = 0; row < entry.height + 2 * kPadding; ++row) {
            const int32_t top = y + row;
            // Shelves count from the page's top and pixel rows from its bottom: top 0 is row 1023.
            Color32* line =
                &target.pixels[static_cast<size_t>(kPageSize - 1 - top) * kPageSize + static_cast<size_t>(x)];
            for (int32_t column = 0; column < entry.width + 2 * kPadding; ++column) {
                const int32_t gx = column - kPadding;
                const int32_t gy = row - kPadding;
                uint8_t a = 0;
                if (gx >= 0 && gy >= 0 && gx < entry.width && gy < entry.height) {
                    a = bitmap_.coverage[static_cast<size_t>(gy) * static_cast<size_t>(bitmap_.width) +
                                         static_cast<size_t>(gx)];
                }
                line[column] = Color32(255, 255, 255, a);
            }
        }
        target.dirty = true;
    }
    return &entries_.emplace(key, entry).first->second;
}

// Gives the top left of the padded box. On false nothing has changed. Width is tested only for
// shelves in use, since Get never asks for more than a whole page's width.
bool GlyphAtlas::Place(uint64_t size, int32_t width, int32_t height, int32_t& page, int32_t& x, int32_t& y) {
    // A shelf of this size with room; else a free shelf tall enough; else a new shelf.
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves_) {
        if (shelf.owner == size && shelf.height >= height && shelf.x + width <= kPageSize) {
            best = &shelf;
            break;
        }
    }
    if (best == nullptr) {
        for (Shelf& shelf : shelves_) {
            // The lowest shelf that fits, leaving taller ones for taller glyphs.
            if (shelf.owner == 0 && shelf.height >= height && (best == nullptr || shelf.height < best->height)) {
                best = &shelf;
            }
        }
        if (best != nullptr) {
            best->owner = size;
            best->x = 0;
        }
    }
    // For example, a padded height of 22 makes a shelf of 22 + 5 + 1 = 28 rows.
    if (best == nullptr) {
        // Shelves a little taller than the first glyph, so the size's others fit too.
        const int32_t shelfHeight = std::min(kPageSize, height + height / 4 + 1);
        int32_t on = -1;
        for (size_t p = 0; p < pages_.size(); ++p) {
            if (pages_[p].nextY + shelfHeight <= kPageSize) {
                on = static_cast<int32_t>(p);
                break;
            }
        }
        if (on < 0) {
            if (pageCount() >= kMaxPages) return false;
            Page& made = pages_.emplace_back();
            made.texture = Ref<Texture2D>(&Texture2D::Create(kPageSize, kPageSize, TextureFormat::Alpha8));
            made.pixels.assign(static_cast<size_t>(kPageSize) * kPageSize, Color32(255, 255, 255, 0));
            made.dirty = true;
            on = pageCount() - 1;
        }
        Page& target = pages_[static_cast<size_t>(on)];
        best = &shelves_.emplace_back(Shelf{on, target.nextY, shelfHeight, 0, size});
        target.nextY += shelfHeight;
    }
    page = best->page;
    x = best->x;
    y = best->y;
    best->x += width;
    return true;
}

bool GlyphAtlas::EvictOneSize(uint64_t keep) {
    uint64_t victim = 0;
    uint64_t oldest = UINT64_MAX;
    for (const auto& [size, round] : lastUse_) {
        if (size == keep) continue;
        bool holdsShelf = false;
        for (const Shelf& shelf : shelves_) holdsShelf = holdsShelf || shelf.owner == size;
        // A size without a shelf (only empty glyphs) would free no room, so it is passed over.
        if (holdsShelf && round < oldest) {
            oldest = round;
            victim = size;
        }
    }
    if (victim == 0) return false;
    for (Shelf& shelf : shelves_) {
        if (shelf.owner == victim) {
            shelf.owner = 0;
            shelf.x = 0;
        }
    }
    // Free shelves at the end of a page give their height back, so taller shelves fit again.
    for (size_t p = 0; p < pages_.size(); ++p) {
        // Repeats from the lowest shelf upwards: with shelves at 0 (owned), 28 and 60 (both free),
        // nextY ends at 28. A free shelf above an owned one stays for reuse.
        for (bool trimmed = true; trimmed;) {
            trimmed = false;
            auto last = shelves_.end();
            for (auto it = shelves_.begin(); it != shelves_.end(); ++it) {
                if (it->page == static_cast<int32_t>(p) && (last == shelves_.end() || it->y > last->y)) last = it;
            }
            if (last != shelves_.end() && last->owner == 0) {
                pages_[p].nextY = last->y;
                shelves_.erase(last);
                trimmed = true;
            }
        }
    }
    // These boxes will be drawn over, so their entries must go with the shelves.
    for (auto it = entries_.begin(); it != entries_.end();) {
        it = (it->first >> 32) == victim ? entries_.erase(it) : std::next(it);
    }
    lastUse_.erase(victim);
    // No size has key 0, so the next Get notes its round afresh.
    lastSize_ = 0;
    ++generation_;
    return true;
}

void GlyphAtlas::Upload() {
    for (Page& page : pages_) {
        if (!page.dirty || !page.texture) continue;
        page.texture->SetPixels32(page.pixels);
        page.texture->Apply();
        page.dirty = false;
    }
    // Advances even when no page changed, as age is counted in calls of Upload.
    ++round_;
}

}  // namespace Engine
