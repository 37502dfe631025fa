/*
 * Times two ways of turning changing timer strings into 2D quads, in one binary so that their
 * figures can be set side by side. Timer gives both the same text for a label and frame index. The
 * first benchmark sends it through widget labels, the draw hook and the render world; the second
 * shapes it directly and copies ready-made quads. Each has a lambda that makes one whole frame,
 * run untimed at first and then once per timed iteration. The untimed frames come before the
 * allocation count is read, so that setup costs stay out of the result.
 */
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/widgets/widget_camera.h"
#include "engine/widgets/widget_label.h"
#include "engine/widgets/widget_panel.h"
#include "engine/widgets/widget_root.h"

// 100 labels whose 8-character texts change every frame, as race timers do: shaped, laid out
// and put into the camera's 2D list, once their glyphs are cached. The limit is a hand-written
// loop that shapes the same strings with HarfBuzz on the same font file and copies the same
// cached glyph quads into a list. "allocs" is heap allocations per frame.

namespace {

constexpr int kLabels = 100;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The timer text of label `i` in frame `frame`: "mm:ss.cc".
void Timer(int i, int frame, char (&out)[9]) {
    // The modulus is one hour in hundredths of a second, so the minutes stay below 60. Label 1 in
    // frame 1 gives 7919 + 17 = 7936, which splits into 1, 19 and 36 and reads 01:19.36.
    const int centis = (i * 7919 + frame * 17) % 360000;
    const int parts[3] = {centis / 6000 % 60, centis / 100 % 60, centis % 100};
    for (int p = 0; p < 3; ++p) {
        // The parts start at offsets 0, 3 and 6, which leaves 2 and 5 for the separators and 8 for
        // the terminator.
        out[p * 3] = static_cast<char>('0' + parts[p] / 10);
        out[p * 3 + 1] = static_cast<char>('0' + parts[p] % 10);
    }
    out[2] = ':';
    out[5] = '.';
    out[8] = '\0';
}

void BM_LabelTimers100(benchmark::State& state) {
    Engine::Reflect::RegisterEngineTypes();
    Engine::TestPlayer player;
    Engine::SceneNode& cameraNode = Engine::SceneNode::Create("Camera");
    cameraNode.AddComponent<Engine::Camera>();
    cameraNode.AddComponent<Engine::WidgetCamera>();
    auto& root = Engine::SceneNode::Create("Root").AddComponent<Engine::WidgetRoot>();
    Engine::SceneNode& panelNode = Engine::SceneNode::Create("Panel");
    panelNode.transform().SetParent(&root.transform(), false);
    panelNode.AddComponent<Engine::WidgetPanel>();
    std::vector<Engine::WidgetLabel*> labels;
    for (int i = 0; i < kLabels; ++i) {
        Engine::SceneNode& node = Engine::SceneNode::Create("Timer");
        node.transform().SetParent(&panelNode.transform(), false);
        // Ten labels to a row: label 37 sits at x = 7 * 150 - 750 = 300 and y = 3 * 40 = 120. The
        // hand-written loop places its text by the same formula.
        node.transform().set_localPosition(
            {static_cast<float>(i % 10 * 150 - 750), static_cast<float>(i / 10 * 40), 0});
        auto& label = node.AddComponent<Engine::WidgetLabel>();
        label.set_width(140);
        label.set_height(30);
        label.set_overflow(Engine::WidgetLabel::Overflow::ClampContent);
        labels.push_back(&label);
    }
    Engine::RenderWorld& world = player.context().render();
    Engine::RenderFrame frame;
    size_t vertices = 0;
    std::string text(8, ' ');
    int frameIndex = 0;
    auto one = [&] {
        ++frameIndex;
        for (int i = 0; i < kLabels; ++i) {
            char timer[9];
            Timer(i, frameIndex, timer);
            // Takes the 8 characters without the terminator, into a string kept across frames so
            // that its storage is reused.
            text.assign(timer, 8);
            labels[static_cast<size_t>(i)]->set_text(text);
        }
        // The render step's hook fills the camera's list, handed over with the frame.
        world.onDraw2D().Invoke();
        world.Collect(frame);
        Engine::DrawList2D& list = world.CameraList(*world.cameras().front());
        benchmark::DoNotOptimize(list.vertices.data());
        // The size has to be read before Clear empties the list for the next frame.
        vertices = list.vertices.size();
        list.Clear();
    };
    for (int i = 0; i < 400; ++i) one();  // every digit's glyph cached, the lists at size
    const int64_t before = BenchSupport::AllocationCount();
    for (auto _ : state) {
        one();
        benchmark::ClobberMemory();
    }
    const int64_t allocations = BenchSupport::AllocationCount() - before;
    // kAvgIterations divides the total by the iterations: 300 allocations in 100 iterations show
    // as 3.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_LabelTimers100);

// The limit: HarfBuzz shapes each string on the same font; each glyph's quad, prepared once,
// is copied into the list at its pen position.
void BM_HandWrittenShapeAndCopy100(benchmark::State& state) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontFile, 0, &face) != 0) {
        state.SkipWithError("DejaVu Sans is not installed (fonts-dejavu-core)");
        return;
    }
    // The HarfBuzz face takes its own reference to the FreeType face, and the font takes one to
    // the HarfBuzz face, so hbFace can be dropped as soon as the font exists.
    hb_face_t* hbFace = hb_ft_face_create_referenced(face);
    hb_font_t* font = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    // With the scale set to the units per em, advances come back in font units. The factor below
    // turns them into pixels at size 24: with 2048 units per em, an advance of 1024 gives 12.
    hb_font_set_scale(font, face->units_per_EM, face->units_per_EM);
    hb_buffer_t* buffer = hb_buffer_create();
    const float scale = 24.0f / static_cast<float>(face->units_per_EM);
    // Cached quads by glyph id: a glyph-sized box with its atlas uvs.
    std::unordered_map<uint32_t, std::array<Engine::Vertex2D, 4>> quads;
    // These are all the characters Timer writes, so the frame loop finds a prepared quad for each
    // and operator[] inserts no empty one.
    for (const char c : std::string("0123456789:.")) {
        const uint32_t glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
        const Engine::Color32 white(255, 255, 255, 255);
        quads[glyph] = {
            Engine::Vertex2D{{1, 17, 0}, {0.1f, 0.9f}, white}, Engine::Vertex2D{{13, 17, 0}, {0.2f, 0.9f}, white},
            Engine::Vertex2D{{13, 0, 0}, {0.2f, 0.8f}, white}, Engine::Vertex2D{{1, 0, 0}, {0.1f, 0.8f}, white}};
    }
    Engine::DrawList2D list;
    std::u16string text(8, u' ');
    int frameIndex = 0;
    auto one = [&] {
        ++frameIndex;
        list.Clear();
        Engine::Batch2D& batch = list.batches.emplace_back();
        for (int i = 0; i < kLabels; ++i) {
            char timer[9];
            Timer(i, frameIndex, timer);
            for (int c = 0; c < 8; ++c) text[static_cast<size_t>(c)] = static_cast<char16_t>(timer[c]);
            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), 8, 0, 8);
            // The guess reads the script and direction from the text, so it has to follow the add
            // and precede hb_shape.
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(font, buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
            float pen = static_cast<float>(i % 10 * 150 - 750);
            const float top = static_cast<float>(i / 10 * 40);
            for (unsigned g = 0; g < count; ++g) {
                // After shaping, codepoint holds a glyph id and no longer a character, which is
                // why the quads are keyed by glyph.
                const auto& quad = quads[infos[g].codepoint];
                // Indices are 16 bits wide. At one glyph per character a frame has 100 * 8 * 4 =
                // 3200 vertices, well inside that range.
                const auto first = static_cast<uint16_t>(list.vertices.size());
                for (const Engine::Vertex2D& v : quad) {
                    Engine::Vertex2D placed = v;
                    placed.position.x += pen;
                    placed.position.y += top;
                    list.vertices.push_back(placed);
                }
                for (const uint16_t k : {0, 1, 2, 2, 3, 0}) list.indices.push_back(static_cast<uint16_t>(first + k));
                pen += static_cast<float>(positions[g].x_advance) * scale;
            }
        }
        batch.vertexCount = static_cast<int32_t>(list.vertices.size());
        batch.indexCount = static_cast<int32_t>(list.indices.size());
        benchmark::DoNotOptimize(list.vertices.data());
    };
    for (int i = 0; i < 4; ++i) one();
    for (auto _ : state) {
        one();
        benchmark::ClobberMemory();
    }
    // The lambda clears the list at its start, so the last frame's vertices are still here to
    // count.
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
    // Released in reverse order of creation: the font gives up its hold on the face before the
    // face and then the library are closed.
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(BM_HandWrittenShapeAndCopy100);

}  // namespace

BENCHMARK_MAIN();
