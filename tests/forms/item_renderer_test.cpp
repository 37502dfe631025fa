#include "forms/item_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/frame_time.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "support/item_data_test.h"

namespace ItemRendererTests {

using Corvel::ItemRenderer;
using Engine::Ref;
using Engine::Texture2D;

// What a request saw: when its preparation ran and what its callback got.
struct Seen {
    std::vector<std::string> events;
    std::vector<Ref<Texture2D>> textures;
};

class ItemRendererTest : public TestSupport::ItemDataTest {
protected:
    void SetUp() override {
        ItemDataTest::SetUp();
        cube_.set_vertices({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}});
        cube_.set_triangles({0, 1, 2});
        cube_.RecalculateBounds();
        // A model in front of the icon camera, which looks along +z from the origin.
        Engine::SceneNode& model = Engine::SceneNode::Create("Model");
        model.transform().set_position({0, 0, 5});
        model.AddComponent<Engine::MeshFilter>().set_sharedMesh(Ref<Engine::Mesh>(&cube_));
        model.AddComponent<Engine::MeshRenderer>();

        Engine::SceneNode& node = Engine::SceneNode::Create("Icons");
        node.SetActive(false);
        renderer_ = &node.AddComponent<ItemRenderer>();
        renderer_->camera = Ref<Engine::Camera>(&node.AddComponent<Engine::Camera>());
        renderer_->light = Ref<Engine::Light>(&node.AddComponent<Engine::Light>());
        node.SetActive(true);
    }

    const Engine::RecordingRenderBackend& recording() { return *player.context().render().recording(); }
    int32_t frame() { return player.context().time().frameCount(); }

    // The preparation of a request: logs its start, waits `frames` frames, logs its end;
    // the camera and the light must stay off meanwhile.
    Engine::Routine Prepare(Seen& seen, std::string name, int32_t frames) {
        seen.events.push_back(name + " prepare " + std::to_string(frame()));
        for (int32_t i = 0; i < frames; ++i) {
            EXPECT_FALSE(renderer_->camera->enabled());
            EXPECT_FALSE(renderer_->light->enabled());
            co_yield nullptr;
        }
        seen.events.push_back(name + " prepared " + std::to_string(frame()));
    }

    ItemRenderer::IconRequest Request(Seen& seen, std::string name, int32_t prepareFrames) {
        ItemRenderer::IconRequest request = renderer_->CreateDefaultRequest();
        if (prepareFrames >= 0) request.preRender = Prepare(seen, name, prepareFrames);
        request.callback = [this, &seen, name](const Ref<Texture2D>& texture) {
            seen.events.push_back(name + " done " + std::to_string(frame()));
            seen.textures.push_back(texture);
            // Switched on for the draw only, and the draw saw the light and the model.
            EXPECT_FALSE(renderer_->camera->enabled());
            EXPECT_FALSE(renderer_->light->enabled());
            EXPECT_EQ(recording().lastCameraFrame().lights.size(), 1u);
            EXPECT_EQ(recording().cameraRenders().back().visibleCount, 1);
        };
        return request;
    }

    Engine::Mesh& cube_ = Engine::Mesh::Create("Cube");
    ItemRenderer* renderer_ = nullptr;
};

// Requests are worked in queue order, one at a time: the preparation runs to its end over
// frames, the draw happens with the request's size, depth and samples, the callback gets
// a texture of the request's size and format, and one frame passes before the next.
TEST_F(ItemRendererTest, WorksItsQueueInOrderOneRequestAtATime) {
    Seen seen;
    renderer_->MakeTexture(Request(seen, "a", 2));
    ItemRenderer::IconRequest second = Request(seen, "b", -1);
    second.width = 32;
    second.height = 16;
    second.depthBuffer = 24;
    second.antiAliasing = 2;
    second.format = Engine::TextureFormat::RGB24;
    renderer_->MakeTexture(std::move(second));
    renderer_->MakeTexture(Request(seen, "c", 0));
    player.Frames(6);

    const std::vector<std::string> expected = {"a prepare 0", "a prepared 2", "a done 2", "b done 3",
                                               "c prepare 4", "c prepared 4", "c done 4"};
    EXPECT_EQ(seen.events, expected);
    const auto& renders = recording().cameraRenders();
    ASSERT_EQ(renders.size(), 3u);
    EXPECT_EQ(renders[0].width, 256);
    EXPECT_EQ(renders[0].depth, 16);
    EXPECT_EQ(renders[0].antiAliasing, 1);
    EXPECT_EQ(renders[1].width, 32);
    EXPECT_EQ(renders[1].height, 16);
    EXPECT_EQ(renders[1].depth, 24);
    EXPECT_EQ(renders[1].antiAliasing, 2);
    EXPECT_EQ(renders[0].cameraId, renderer_->camera->GetInstanceID());
    ASSERT_EQ(seen.textures.size(), 3u);
    EXPECT_EQ(seen.textures[0]->width(), 256);
    EXPECT_EQ(seen.textures[0]->format(), Engine::TextureFormat::ARGB32);
    EXPECT_EQ(seen.textures[1]->width(), 32);
    EXPECT_EQ(seen.textures[1]->height(), 16);
    EXPECT_EQ(seen.textures[1]->format(), Engine::TextureFormat::RGB24);
    EXPECT_NE(seen.textures[0], seen.textures[2]);
    EXPECT_EQ(recording().pixelReads().size(), 3u);
    // The temporary target is gone and the camera keeps no target of it.
    EXPECT_FALSE(renderer_->camera->targetTexture());
    EXPECT_EQ(renderer_->runningRoutineCount(), 0);

    // An idle renderer starts again; without a preparation the draw happens in the call.
    renderer_->MakeTexture(Request(seen, "d", -1));
    EXPECT_EQ(seen.events.back(), "d done 6");
}

// A callback that queues another request does not start a second worker: the new request
// waits for the frame; one that destroys the renderer ends the queue without a draw.
TEST_F(ItemRendererTest, ACallbackMayQueueMoreOrDestroyTheRenderer) {
    Seen seen;
    ItemRenderer::IconRequest first = Request(seen, "a", -1);
    first.callback = [this, &seen, inner = first.callback](const Ref<Texture2D>& texture) {
        inner(texture);
        renderer_->MakeTexture(Request(seen, "b", 0));
        EXPECT_EQ(renderer_->runningRoutineCount(), 1);
    };
    renderer_->MakeTexture(std::move(first));
    EXPECT_EQ(seen.events, std::vector<std::string>{"a done 0"});
    player.Step();
    EXPECT_EQ(seen.events, (std::vector<std::string>{"a done 0", "b prepare 1", "b prepared 1", "b done 1"}));
    player.Step();

    ItemRenderer::IconRequest last = Request(seen, "c", -1);
    last.callback = [this, &seen](const Ref<Texture2D>&) {
        seen.events.push_back("c destroys");
        Engine::Object::DestroyImmediate(Ref<Engine::Object>(&renderer_->sceneNode()));
    };
    Ref<ItemRenderer> handle(renderer_);
    // The destroying request waits one frame, so that another can queue behind it.
    last.preRender = Prepare(seen, "c", 1);
    renderer_->MakeTexture(std::move(last));
    renderer_->MakeTexture(Request(seen, "never", -1));
    player.Frames(3);
    EXPECT_EQ(seen.events.back(), "c destroys");
    EXPECT_FALSE(handle);
    EXPECT_EQ(recording().cameraRenders().size(), 3u);
}

// A request without a camera fails alone: the error is logged, the worker ends, and the
// next request starts it again with what was left in the queue.
TEST_F(ItemRendererTest, ARequestWithoutACameraEndsTheWorkerUntilTheNextRequest) {
    Seen seen;
    ItemRenderer::IconRequest blind = Request(seen, "blind", 1);
    blind.camera = {};
    renderer_->MakeTexture(std::move(blind));
    renderer_->MakeTexture(Request(seen, "left", -1));
    player.Frames(3);
    int32_t errors = 0;
    for (const Engine::LogEntry& entry : player.log().entries()) {
        if (entry.type == Engine::LogType::Exception) ++errors;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(seen.events, (std::vector<std::string>{"blind prepare 0", "blind prepared 1"}));
    EXPECT_FALSE(renderer_->light->enabled());
    EXPECT_TRUE(recording().cameraRenders().empty());

    renderer_->MakeTexture(Request(seen, "next", -1));
    EXPECT_EQ(seen.events.back(), "left done 3");
    player.Step();
    EXPECT_EQ(seen.events.back(), "next done 4");
}

}  // namespace ItemRendererTests
