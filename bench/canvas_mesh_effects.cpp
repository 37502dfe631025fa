#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/canvas_mesh.h"
#include "engine/canvas/canvas_text.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/math/mathf.h"
#include "engine/reflect/engine_types.h"
#include "widgets/canvas_ui/mesh_effects/base_outline.h"
#include "widgets/canvas_ui/mesh_effects/ui_gradients.h"

// One mesh rebuild of a 300-glyph text through a UIGradient and the default
// OutlineAndShadow (four outline copies and one shadow). Both sides start from the text's
// built mesh (copied into the working mesh, which keeps its memory), so glyph layout is in
// neither; the bare limit does the same colour products, the triangle expansion, the five
// shifted copies and their colours on a plain vertex array. After its run each side's
// output is compared with the other's; a difference aborts. A third benchmark counts the
// allocations of the graphic's own rebuild (layout of the glyphs included) in steady state.

namespace {

using Corvel::CanvasUI::MeshEffects::OutlineAndShadow;
using Corvel::CanvasUI::UIGradient::UIGradient;

constexpr int kGlyphs = 300;

struct Text {
    Text() {
        Engine::Reflect::RegisterEngineTypes();
        canvas = &Engine::SceneNode::CreateRect("Canvas").AddComponent<Engine::Canvas>();
        Engine::SceneNode& node = Engine::SceneNode::CreateRect("Text");
        node.transform().SetParent(&canvas->transform(), false);
        static_cast<Engine::RectTransform&>(node.transform()).set_sizeDelta(Engine::Vector2(4000, 40));
        text = &node.AddComponent<Engine::CanvasText>();
        text->set_horizontalOverflow(Engine::CanvasHorizontalWrapMode::Overflow);
        text->set_fontSize(12);
        std::string letters;
        for (int i = 0; i < kGlyphs; ++i) letters.push_back(static_cast<char>('A' + i % 26));
        text->set_text(letters);
        gradient = &node.AddComponent<UIGradient>();
        gradient->m_color1 = Engine::Color(1.0f, 0.2f, 0.1f, 1.0f);
        gradient->m_color2 = Engine::Color(0.1f, 0.3f, 1.0f, 0.8f);
        gradient->m_angle = 30.0f;
        outline = &node.AddComponent<OutlineAndShadow>();
        player.Step();
        // The text's own mesh, before the effects.
        gradient->set_enabled(false);
        outline->set_enabled(false);
        player.Step();
        source = text->mesh();
        gradient->set_enabled(true);
        outline->set_enabled(true);
        player.Step();
        if (source.vertexCount() != 4 * kGlyphs) {
            std::fprintf(stderr, "canvas_mesh_effects: the text built %d vertices, not %d\n", source.vertexCount(),
                         4 * kGlyphs);
            std::abort();
        }
    }

    Engine::TestPlayer player;
    Engine::Canvas* canvas = nullptr;
    Engine::CanvasText* text = nullptr;
    UIGradient* gradient = nullptr;
    OutlineAndShadow* outline = nullptr;
    Engine::CanvasMesh source;
};

[[gnu::noinline]] void OursRebuild(Text& t, Engine::CanvasMesh& mesh) {
    mesh = t.source;
    t.gradient->ModifyMesh(mesh);
    t.outline->ModifyMesh(mesh);
}

struct BareOutput {
    std::vector<Engine::CanvasVertex> coloured;
    std::vector<Engine::CanvasVertex> stream;
};

// The same work by hand: the gradient's colour per vertex, the triangle list, then each
// unit's shifted, recoloured copy in front of the untouched mesh.
[[gnu::noinline]] void BareRebuild(const Text& t, const std::vector<Engine::CanvasVertex>& vertices,
                                   const std::vector<int32_t>& indices, const std::vector<Engine::Vector2>& offsets,
                                   const std::vector<Engine::Color32>& colours, BareOutput& out) {
    const Engine::Rect rect = t.text->rectTransform().rect();
    const float a = t.gradient->m_angle * 0.017453292f;
    const float dx = std::cos(a);
    const float dy = std::sin(a);
    out.coloured = vertices;
    for (Engine::CanvasVertex& v : out.coloured) {
        const float nx = (v.position.x - rect.x) / rect.width - 0.5f;
        const float ny = (v.position.y - rect.y) / rect.height - 0.5f;
        const float k = Engine::Mathf::Clamp01(dy * nx + dx * ny + 0.5f);
        const Engine::Color c = Engine::Color::LerpUnclamped(t.gradient->m_color2, t.gradient->m_color1, k);
        v.color = Engine::Color32(Engine::Color(v.color) * c);
    }
    const size_t n = indices.size();
    const size_t units = offsets.size();
    out.stream.resize(n * (units + 1));
    for (size_t u = 0; u <= units; ++u) {
        Engine::CanvasVertex* block = out.stream.data() + u * n;
        for (size_t i = 0; i < n; ++i) {
            block[i] = out.coloured[static_cast<size_t>(indices[i])];
            if (u == units) continue;
            block[i].position.x += offsets[u].x;
            block[i].position.y += offsets[u].y;
            Engine::Color32 c = colours[u];
            c.a = static_cast<uint8_t>(c.a * block[i].color.a / 255);
            block[i].color = c;
        }
    }
}

void CompareOrAbort(const Engine::CanvasMesh& mesh, const std::vector<Engine::CanvasVertex>& bare) {
    std::vector<Engine::CanvasVertex> ours;
    mesh.GetTriangleStream(ours);
    if (ours.size() != bare.size()) {
        std::fprintf(stderr, "canvas_mesh_effects: %zu vertices against %zu\n", ours.size(), bare.size());
        std::abort();
    }
    for (size_t i = 0; i < ours.size(); ++i) {
        const Engine::Vector3 d = ours[i].position - bare[i].position;
        const Engine::Color32 x = ours[i].color;
        const Engine::Color32 y = bare[i].color;
        if (std::fabs(d.x) > 1e-3f || std::fabs(d.y) > 1e-3f || std::abs(x.r - y.r) > 1 || std::abs(x.g - y.g) > 1 ||
            std::abs(x.b - y.b) > 1 || std::abs(x.a - y.a) > 1) {
            std::fprintf(stderr, "canvas_mesh_effects: vertex %zu differs\n", i);
            std::abort();
        }
    }
}

// The units and colours the bare side uses, taken from the default outline's settings.
void BareUnits(Text& t, std::vector<Engine::Vector2>& offsets, std::vector<Engine::Color32>& colours) {
    for (const auto& unit : t.outline->GetOutlineUnits()) {
        offsets.push_back(unit.offset);
        colours.emplace_back(unit.color);
    }
}

void BM_TextMeshEffects300(benchmark::State& state) {
    Text t;
    Engine::CanvasMesh mesh;
    for (int i = 0; i < 3; ++i) OursRebuild(t, mesh);
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        OursRebuild(t, mesh);
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::DoNotOptimize(mesh.vertices().data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kGlyphs);
    std::vector<Engine::Vector2> offsets;
    std::vector<Engine::Color32> colours;
    BareUnits(t, offsets, colours);
    BareOutput bare;
    BareRebuild(t, t.source.vertices(), t.source.indices(), offsets, colours, bare);
    CompareOrAbort(mesh, bare.stream);
}
BENCHMARK(BM_TextMeshEffects300);

void BM_TextMeshBareLoop300(benchmark::State& state) {
    Text t;
    const std::vector<Engine::CanvasVertex> vertices = t.source.vertices();
    const std::vector<int32_t> indices = t.source.indices();
    std::vector<Engine::Vector2> offsets;
    std::vector<Engine::Color32> colours;
    BareUnits(t, offsets, colours);
    BareOutput out;
    for (auto _ : state) {
        BareRebuild(t, vertices, indices, offsets, colours, out);
        benchmark::DoNotOptimize(out.stream.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
    Engine::CanvasMesh mesh;
    OursRebuild(t, mesh);
    CompareOrAbort(mesh, out.stream);
}
BENCHMARK(BM_TextMeshBareLoop300);

// The graphic's own rebuild (glyph layout, then both effects), for its allocations.
void BM_TextRebuild300(benchmark::State& state) {
    Text t;
    for (int i = 0; i < 3; ++i) {
        t.text->SetVerticesDirty();
        t.text->Rebuild();
    }
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = BenchSupport::AllocationCount();
        t.text->SetVerticesDirty();
        t.text->Rebuild();
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::ClobberMemory();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_TextRebuild300);

}  // namespace

BENCHMARK_MAIN();
