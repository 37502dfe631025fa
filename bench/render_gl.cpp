/*
 * Times drawing one scene two ways: through the render world with its OpenGL backend, and as a
 * bare list of OpenGL calls recorded from that backend. Both benchmarks first ask for the shared
 * window, since building the scene already draws, and skip when there is none. The scene's
 * constructor hands the backend to the render world, makes the assets and draws warm-up frames, so
 * set-up stays outside the timed loops. The second benchmark then attaches a trace to the backend
 * for a single frame, detaches it and replays the list while the scene keeps the named OpenGL
 * objects in existence.
 */
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/reflect/engine_types.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture2d.h"
#include "engine/window/window.h"

// One drawn frame of 2,000 renderers (20 meshes, 8 materials, one camera, the sun) into a
// 64 × 64 render texture, so that fill costs little: the collection, the OpenGL backend and
// glFinish. Beside it, its bare limit: the OpenGL calls of our backend's first frame,
// recorded and replayed as a plain array walk (the same programs, buffers, textures,
// per-draw uniform blocks and state changes, in the same order), then glFinish. Needs a
// display (scripts/bench starts Xvfb); without one both runs are skipped with the reason.
// "allocs" is heap allocations per frame; "faults" the minor page faults per frame (pages the
// kernel had to hand out fresh, which the driver's freed frame memory costs if it goes back).

namespace {

// Minor page faults of the process so far: pages the kernel handed out fresh.
int64_t MinorFaults() {
    // The kernel keeps a running total since the process started, so callers subtract two readings
    // to get the faults of one stretch.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

constexpr int kRenderers = 2000;
constexpr int kMeshes = 20;
constexpr int kMaterials = 8;

// The process's one window and its context, or the reason there is none.
Engine::Window* BenchWindow(std::string& reason) {
    // Both are static because the benchmark library may call a benchmark function several times
    // while it settles on an iteration count; the later calls reuse the window.
    static std::unique_ptr<Engine::Window> window;
    static std::string failure;
    // A stored failure ends the attempts: later calls skip this block and return null with the
    // same reason.
    if (window == nullptr && failure.empty()) {
        if (!Engine::Window::VideoAvailable(failure)) {
            // The prefix makes the text non-empty whatever the check wrote, which is what stops
            // the next call from trying again.
            failure = "no display: " + failure;
        } else {
            Engine::WindowOptions options;
            options.width = 64;
            options.height = 64;
            options.hidden = true;
            window = Engine::Window::Create(options, failure);
        }
    }
    reason = failure;
    return window.get();
}

// Builds a cube whose half edge grows with i, from 0.5 for i = 0 to 0.88 for i = 19, so the meshes
// differ in content. Each face has its own four vertices, 24 in all with 36 indices, because a
// corner shared by three faces could not carry three normals.
Engine::Mesh& Box(int i) {
    Engine::Mesh& mesh = Engine::Mesh::Create("Piece");
    std::vector<Engine::Vector3> vertices;
    std::vector<Engine::Vector3> normals;
    std::vector<Engine::Vector2> uv;
    std::vector<int32_t> triangles;
    const Engine::Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float size = 0.5f + 0.02f * static_cast<float>(i);
    for (int a = 0; a < 3; ++a) {
        for (const float sign : {-1.0f, 1.0f}) {
            const Engine::Vector3 n = axes[a] * sign;
            // The two axes after the normal's, wrapping round, span the face: for a = 2 they are x
            // and y.
            const Engine::Vector3 u = axes[(a + 1) % 3] * size;
            const Engine::Vector3 v = axes[(a + 2) % 3] * size;
            // Read before the corners are pushed, so it is the index of the face's first vertex.
            // The third face starts at 8 and gets the triangles 8, 9, 10 and 8, 10, 11.
            const auto base = static_cast<int32_t>(vertices.size());
            for (const auto& [cu, cv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                vertices.push_back(n * size + u * cu + v * cv);
                normals.push_back(n);
                // Maps the corner signs to texture coordinates: -1 becomes 0 and 1 becomes 1.
                uv.emplace_back((cu + 1) / 2, (cv + 1) / 2);
            }
            for (const int32_t k : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + k);
        }
    }
    mesh.set_vertices(vertices);
    mesh.set_normals(normals);
    mesh.set_uv(uv);
    mesh.set_triangles(triangles);
    mesh.RecalculateBounds();
    return mesh;
}

// The window's context has to exist before this is built, because the constructor renders and
// calls glFinish itself.
struct Scene {
    explicit Scene(Engine::Window& window) {
        Engine::Reflect::RegisterEngineTypes();
        Engine::RenderWorld& world = player.context().render();
        auto made = std::make_unique<Engine::GlRenderBackend>();
        // The render world takes ownership two steps below; this plain pointer stays for the trace
        // and the draw count and must not be used after the player is gone.
        backend = made.get();
        backend->set_screenSize(window.drawableWidth(), window.drawableHeight());
        world.set_backend(std::move(made));
        world.settings().ambientMode = Engine::AmbientMode::Flat;
        std::vector<Engine::Mesh*> meshes;
        for (int i = 0; i < kMeshes; ++i) meshes.push_back(&Box(i));
        Engine::Texture2D& texture = Engine::Texture2D::Create(8, 8);
        texture.Apply();
        const char* shaders[] = {"Standard", "Painted", "Unlit", "Standard"};
        std::vector<Engine::Material*> materials;
        for (int i = 0; i < kMaterials; ++i) {
            Engine::Material& material = Engine::Material::Create(shaders[i % 4]);
            material.set_color(Engine::Color(0.3f + 0.08f * static_cast<float>(i), 0.5f, 0.6f, 1));
            // Materials 0, 2, 4 and 6 get the texture. With the shader list repeating every four,
            // Standard occurs both with it (0, 4) and without it (3, 7), Unlit only with it and
            // Painted only without.
            if (i % 2 == 0) material.set_mainTexture(Engine::Ref<Engine::Texture>(&texture));
            materials.push_back(&material);
        }
        // Lays out 50 columns by 40 rows at distance 60: i = 1234 lands at x = 34 - 25 = 9 and y =
        // 24 - 20 = 4. With a field of view of 50 degrees the view reaches 60 · tan 25°, about 28,
        // to each side, and the grid ends at 25 plus a half edge, so it fits.
        for (int i = 0; i < kRenderers; ++i) {
            Engine::SceneNode& node = Engine::SceneNode::Create("Piece");
            node.transform().set_position(
                {static_cast<float>(i % 50) - 25.0f, static_cast<float>(i / 50 % 40) - 20.0f, 60.0f});
            node.AddComponent<Engine::MeshFilter>().set_sharedMesh(
                Engine::Ref<Engine::Mesh>(meshes[static_cast<size_t>(i % kMeshes)]));
            // 7 and 8 share no factor, so neighbours differ in material (0, 7, 6, 5 and so on) and
            // all eight are used. Together with the mesh index the pairs repeat every 40
            // renderers.
            node.AddComponent<Engine::MeshRenderer>().set_sharedMaterial(
                Engine::Ref<Engine::Material>(materials[static_cast<size_t>(i * 7 % kMaterials)]));
        }
        Engine::SceneNode& sun = Engine::SceneNode::Create("Sun");
        sun.transform().set_rotation(Engine::Quaternion::Euler(40, 20, 0));
        sun.AddComponent<Engine::Light>().set_type(Engine::LightType::Directional);
        Engine::Camera& camera = Engine::SceneNode::Create("Camera").AddComponent<Engine::Camera>();
        camera.set_fieldOfView(50);
        target = &Engine::RenderTexture::Create(64, 64, 24);
        camera.set_targetTexture(Engine::Ref<Engine::RenderTexture>(target));
        // The first frames upload every asset.
        for (int i = 0; i < 3; ++i) world.RenderNow();
        // Waits for the uploads, which would otherwise run on into the first timed iteration.
        glFinish();
    }

    Engine::TestPlayer player;
    Engine::GlRenderBackend* backend = nullptr;
    Engine::RenderTexture* target = nullptr;
};

void BM_RenderGl2000(benchmark::State& state) {
    std::string reason;
    Engine::Window* window = BenchWindow(reason);
    if (window == nullptr) {
        state.SkipWithError(reason.c_str());
        return;
    }
    Scene scene(*window);
    Engine::RenderWorld& world = scene.player.context().render();
    // Both readings come after the scene is built, so its allocations and page faults are not
    // counted.
    const int64_t before = BenchSupport::AllocationCount();
    const int64_t faultsBefore = MinorFaults();
    for (auto _ : state) {
        world.RenderNow();
        // OpenGL may only queue the commands; without this wait the time would leave out work
        // still pending.
        glFinish();
    }
    const int64_t faults = MinorFaults() - faultsBefore;
    // The lower bound of 1 keeps the division defined if no iteration ran.
    state.counters["allocs"] = static_cast<double>(BenchSupport::AllocationCount() - before) /
                               static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["faults"] =
        static_cast<double>(faults) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    // Taken as the backend reports it, without dividing by the iterations as the two counters
    // above do.
    state.counters["draws"] = scene.backend->drawCalls();
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_RenderGl2000)->Unit(benchmark::kMicrosecond);

// The recorded calls, replayed as they were made.
void Replay(const Engine::GlTrace& trace) {
    using Op = Engine::GlTracedCall::Op;
    // OpenGL keeps state between calls, so the order of the list has to be kept. The fields a to d
    // mean something different for each operation, and offset points into the trace's data only
    // for Clear and UploadBlock.
    for (const Engine::GlTracedCall& call : trace.calls) {
        switch (call.op) {
            case Op::BindFramebuffer:
                glBindFramebuffer(GL_FRAMEBUFFER, call.a);
                break;
            case Op::Viewport:
                glViewport(GLint(call.a), GLint(call.b), GLsizei(call.c), GLsizei(call.d));
                // The scissor box follows the viewport because glClear ignores the viewport; with
                // the scissor test on, this is what confines a clear to the rectangle.
                glScissor(GLint(call.a), GLint(call.b), GLsizei(call.c), GLsizei(call.d));
                break;
            case Op::Clear: {
                const auto* rgba = reinterpret_cast<const float*>(trace.data.data() + call.offset);
                glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
                glClearDepth(1.0);
                // A zero mask still sets the clear values but clears nothing.
                if (call.a != 0) glClear(call.a);
                break;
            }
            case Op::UseProgram:
                glUseProgram(call.a);
                break;
            case Op::Blend:
                if (call.a == 0) {
                    glDisable(GL_BLEND);
                } else {
                    glEnable(GL_BLEND);
                    // Mode 1 mixes by source alpha: 0.4 at alpha 0.25 over 0.8 gives 0.1 + 0.6 =
                    // 0.7. Other non-zero modes add, giving 0.1 + 0.8 = 0.9, and leave the
                    // target's alpha as it was.
                    glBlendFuncSeparate(GL_SRC_ALPHA, call.a == 1 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE,
                                        call.a == 1 ? GL_ONE : GL_ZERO, call.a == 1 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
                }
                break;
            case Op::Depth:
                call.a != 0 ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
                // The mask also governs depth clears, so a Depth entry placed before a Clear
                // affects it.
                glDepthMask(call.b != 0 ? GL_TRUE : GL_FALSE);
                break;
            case Op::BindTexture:
                glActiveTexture(GL_TEXTURE0 + call.a);
                glBindTexture(GL_TEXTURE_2D, call.b);
                break;
            case Op::UploadBlock:
                glBindBuffer(GL_UNIFORM_BUFFER, call.a);
                // Overwrites from the start of the buffer without allocating, so its storage must
                // already hold at least size bytes.
                glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(call.size), trace.data.data() + call.offset);
                glBindBufferBase(GL_UNIFORM_BUFFER, call.b, call.a);
                break;
            case Op::BindDrawBlock:
                // Here offset is a position inside the uniform buffer, and nothing is uploaded:
                // the draw reads whatever the buffer already holds in that range.
                glBindBufferRange(GL_UNIFORM_BUFFER, call.b, call.a, GLintptr(call.offset), GLsizeiptr(call.size));
                break;
            case Op::BindVertexArray:
                glBindVertexArray(call.a);
                break;
            case Op::DrawElements:
                // The pointer argument is a byte offset into the index buffer of the bound vertex
                // array, so BindVertexArray has to come first; a is the index count and b the
                // index type.
                glDrawElements(GL_TRIANGLES, GLsizei(call.a), call.b, reinterpret_cast<const void*>(call.offset));
                break;
            case Op::Present:
                glBindFramebuffer(GL_READ_FRAMEBUFFER, call.a);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                // A blit is clipped by the scissor box of the target, so the test is off for the
                // copy and on again for the entries that follow.
                glDisable(GL_SCISSOR_TEST);
                glBlitFramebuffer(0, 0, GLint(call.c), GLint(call.d), 0, 0, GLint(call.c), GLint(call.d),
                                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
                glEnable(GL_SCISSOR_TEST);
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                break;
        }
    }
}

void BM_RenderGlBareReplay2000(benchmark::State& state) {
    std::string reason;
    Engine::Window* window = BenchWindow(reason);
    if (window == nullptr) {
        state.SkipWithError(reason.c_str());
        return;
    }
    Scene scene(*window);
    Engine::GlTrace trace;
    // Records the scene's fourth frame, after the three warm-up frames of the constructor.
    scene.backend->set_trace(&trace);
    scene.player.context().render().RenderNow();
    // Detaching keeps the backend from holding a pointer to this local, which is destroyed before
    // the scene.
    scene.backend->set_trace(nullptr);
    glFinish();
    const int64_t faultsBefore = MinorFaults();
    for (auto _ : state) {
        Replay(trace);
        glFinish();
    }
    state.counters["faults"] = static_cast<double>(MinorFaults() - faultsBefore) /
                               static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    // Counts list entries, not OpenGL functions: one Present entry alone makes six calls.
    state.counters["calls"] = static_cast<double>(trace.calls.size());
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
BENCHMARK(BM_RenderGlBareReplay2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
