/*
 * Finds font files, opens them with FreeType, and shapes and rasterises their glyphs. Font::Open
 * resolves the regular and bold paths and makes a FontFace of each; FontReader calls it at load
 * and turns a failure into an exception. Shape yields glyph numbers, which Render turns into
 * bitmaps. Both are const yet write to state kept in the face (shaping buffer, current pixel size,
 * FreeType's glyph slot), so one face must not be used from two threads at once.
 */
#include "engine/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/resources/asset_loading.h"
#include "engine/resources/asset_reader.h"
#include "engine/resources/data_asset.h"

namespace Engine {

namespace {

// FreeType's library, for the process (the engine's text runs on the main thread).
FT_Library Library() {
    // Made on the first call and kept: a failed start stays null, so every later FontFace::Open
    // gives the same error without trying again.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) made = nullptr;
        return made;
    }();
    return library;
}

int32_t NextFaceId() {
    static int32_t next = 0;
    return ++next;
}

}  // namespace

struct FontFace::Impl {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    float unitsPerEm = 1000.0f;
    mutable int32_t pixelSize = 0;

    // Open can leave early with the later members still null, hence the checks. The HarfBuzz font
    // holds its own reference on the FreeType face through its hb_face_t.
    ~Impl() {
        if (buffer != nullptr) hb_buffer_destroy(buffer);
        if (font != nullptr) hb_font_destroy(font);
        if (face != nullptr) FT_Done_Face(face);
    }
};

// Defined here because unique_ptr needs the whole of Impl to delete it, and the header only
// declares it.
FontFace::~FontFace() = default;

std::shared_ptr<FontFace> FontFace::Open(const std::string& file, std::string& error) {
    FT_Library library = Library();
    if (library == nullptr) {
        error = "FreeType did not start";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (FT_New_Face(library, file.c_str(), 0, &impl->face) != 0) {
        error = "Font file " + file + " is not a font FreeType reads";
        return nullptr;
    }
    // Shaping in font units, scaled by the caller: the same advances at every pixel size.
    hb_face_t* hbFace = hb_ft_face_create_referenced(impl->face);
    impl->font = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    // A face that states no units per em counts as 1000, which keeps the divisions by unitsPerEm
    // away from zero.
    impl->unitsPerEm = static_cast<float>(impl->face->units_per_EM > 0 ? impl->face->units_per_EM : 1000);
    hb_font_set_scale(impl->font, impl->face->units_per_EM, impl->face->units_per_EM);
    impl->buffer = hb_buffer_create();
    std::shared_ptr<FontFace> face(new FontFace());
    face->ascender_ = static_cast<float>(impl->face->ascender) / impl->unitsPerEm;
    face->descender_ = static_cast<float>(impl->face->descender) / impl->unitsPerEm;
    face->impl_ = std::move(impl);
    face->id_ = NextFaceId();
    return face;
}

// HarfBuzz gets the whole text plus the range to shape, so letters at the range's edges can join
// with their neighbours, and each cluster is an index into the whole text, not into the range.
void FontFace::Shape(std::u16string_view text, size_t start, size_t length, std::vector<ShapedGlyph>& out,
                     float size) const {
    hb_buffer_t* buffer = impl_->buffer;
    // This also resets script and direction. The guess below fills in only unset properties, so
    // the last run's would otherwise carry over.
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(start), static_cast<int>(length));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(impl_->font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const float em = impl_->unitsPerEm;
    // Written in place; in ems first and then scaled, so every size gives the same values as
    // scaling the em advances.
    const size_t at = out.size();
    out.resize(at + count);
    ShapedGlyph* glyph = out.data() + at;
    for (unsigned i = 0; i < count; ++i, ++glyph) {
        glyph->glyph = infos[i].codepoint;
        // Several glyphs can share a cluster (a letter and its separate mark); a ligature has that
        // of its first character.
        glyph->cluster = infos[i].cluster;
        // 1024 units at 2048 per em and size 20 become 0.5 * 20 = 10.
        glyph->advance = static_cast<float>(positions[i].x_advance) / em * size;
        glyph->offsetX = static_cast<float>(positions[i].x_offset) / em * size;
        glyph->offsetY = static_cast<float>(positions[i].y_offset) / em * size;
    }
}

// Each load overwrites the face's one glyph slot, so the pixels are copied out at once. On false,
// `out` is as the caller left it.
bool FontFace::Render(uint32_t glyph, int32_t pixelSize, GlyphBitmap& out) const {
    FT_Face face = impl_->face;
    if (impl_->pixelSize != pixelSize) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
        impl_->pixelSize = pixelSize;
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) return false;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    out.width = static_cast<int32_t>(bitmap.width);
    out.height = static_cast<int32_t>(bitmap.rows);
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int32_t y = 0; y < out.height; ++y) {
        // FreeType's rows lie `pitch` bytes apart, which can exceed the width; coverage is packed
        // without gaps.
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int32_t x = 0; x < out.width; ++x) {
            out.coverage[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] = row[x];
        }
    }
    return true;
}

std::string Font::Resolve(std::string_view path, std::string& error) {
    const std::filesystem::path relative{std::string(path)};
    if (path.empty() || relative.is_absolute()) {
        error = "Font path \"" + std::string(path) + "\" is refused: it must be relative to a font folder";
        return {};
    }
    // Only a whole component counts: "a/../b" is refused, "a..b" is not.
    for (const auto& part : relative) {
        if (part == "..") {
            error = "Font path \"" + std::string(path) + "\" is refused: it climbs out of the font folders";
            return {};
        }
    }
    std::vector<std::string> folders{"/usr/share/fonts"};
    if (const char* extra = std::getenv("CORVEL_FONT_PATH")) {
        std::string_view rest(extra);
        // Empty pieces are skipped: "/a::/b" adds "/a" and "/b".
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            if (!folder.empty()) folders.emplace_back(folder);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    // The first match wins, so a file in the system folder hides one of the same path in the added
    // folders.
    for (const std::string& folder : folders) {
        // With an error code, a folder that cannot be read counts as not holding the file instead
        // of throwing.
        std::error_code ignored;
        const std::filesystem::path candidate = std::filesystem::path(folder) / relative;
        if (std::filesystem::is_regular_file(candidate, ignored)) return candidate.string();
    }
    error = "Font file " + std::string(path) + " not found (Debian package fonts-dejavu-core)";
    return {};
}

bool Font::Open(std::string& error) {
    const std::string regular = Resolve(file_, error);
    if (regular.empty()) return false;
    regular_ = FontFace::Open(regular, error);
    if (!regular_) return false;
    // Cleared before the bold file is tried, so without one, or when it fails, face(true) gives
    // the regular face.
    bold_.reset();
    if (!boldFile_.empty()) {
        const std::string bold = Resolve(boldFile_, error);
        if (bold.empty()) return false;
        bold_ = FontFace::Open(bold, error);
        if (!bold_) return false;
    }
    return true;
}

namespace {

// A font is its two paths; the files are opened at load, and a missing one fails it.
class FontReader final : public AssetReader {
public:
    const Reflect::Type* BaseType() const override { return Reflect::Type::Of<Font>(); }
    void Fill(Object& asset, const AssetDescription& description, AssetLoading& loading) const override {
        AssetReader::Fill(asset, description, loading);
        std::string error;
        if (!static_cast<Font&>(asset).Open(error)) throw DataError(".fields.file", error);
    }
};

}  // namespace

void Font::DescribeType(Reflect::Module& module) {
    AssetClass<Font>(module, "Engine.Font")
        .Base<Object>()
        .Field("file", &Font::file_, Reflect::Private | Reflect::Stored)
        .Field("boldFile", &Font::boldFile_, Reflect::Private | Reflect::Stored);
    AssetReaders::Register(std::make_shared<FontReader>());
}

}  // namespace Engine
