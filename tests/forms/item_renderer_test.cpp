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

    // A callback that notes "<name> done <frame>" or "<name> none <frame>" and asserts nothing.
    ItemRenderer::Callback Note(Seen& seen, std::string name) {
        return [this, &seen, name](const Ref<Texture2D>& texture) {
            seen.events.push_back(name + (texture ? " done " : " none ") + std::to_string(frame()));
            seen.textures.push_back(texture);
        };
    }
    int32_t Exceptions() {
        int32_t errors = 0;
        for (const Engine::LogEntry& entry : player.log().entries()) {
            if (entry.type == Engine::LogType::Exception) ++errors;
        }
        return errors;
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
// waits for the frame; one that destroys the renderer ends the queue without a draw, and
// what was left in the queue is answered with no texture.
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
    ItemRenderer::IconRequest never = renderer_->CreateDefaultRequest();
    never.callback = Note(seen, "never");
    renderer_->MakeTexture(std::move(never));
    player.Frames(3);
    ASSERT_GE(seen.events.size(), 2u);
    EXPECT_EQ(seen.events[seen.events.size() - 2], "c destroys");
    EXPECT_EQ(seen.events.back(), "never none 3");
    EXPECT_FALSE(seen.textures.back());
    EXPECT_FALSE(handle);
    EXPECT_EQ(recording().cameraRenders().size(), 3u);
}

// A request without a camera fails alone: one error, its callback gets no texture, and the
// worker goes on with the next request.
TEST_F(ItemRendererTest, ARequestWithoutACameraIsAnsweredWithNoTextureAndTheNextIsServed) {
    Seen seen;
    ItemRenderer::IconRequest blind = renderer_->CreateDefaultRequest();
    blind.camera = {};
    blind.preRender = Prepare(seen, "blind", 1);
    blind.callback = Note(seen, "blind");
    renderer_->MakeTexture(std::move(blind));
    renderer_->MakeTexture(Request(seen, "left", -1));
    player.Frames(3);
    EXPECT_EQ(Exceptions(), 1);
    EXPECT_EQ(seen.events,
              (std::vector<std::string>{"blind prepare 0", "blind prepared 1", "blind none 1", "left done 2"}));
    EXPECT_FALSE(seen.textures[0]);
    EXPECT_FALSE(renderer_->light->enabled());
    EXPECT_EQ(recording().cameraRenders().size(), 1u);
}

// The shorter forms fill in the renderer's defaults: camera, depth, format, size and one sample.
TEST_F(ItemRendererTest, TheShortFormsQueueRequestsWithTheDefaultsTheyLeaveOut) {
    Seen seen;
    renderer_->defaultImageWidth = 64;
    renderer_->defaultImageHeight = 48;
    renderer_->defaultDepthBuffer = 24;
    renderer_->defaultTextureFormat = Engine::TextureFormat::RGB24;
    renderer_->MakeTexture(Prepare(seen, "a", 0), Note(seen, "a"));
    renderer_->MakeTexture(Engine::Routine(), 32, 16, Note(seen, "b"));
    renderer_->MakeTexture(Engine::Routine(), 8, 4, 0, Engine::TextureFormat::ARGB32, Note(seen, "c"));
    player.Frames(4);
    EXPECT_EQ(seen.events,
              (std::vector<std::string>{"a prepare 0", "a prepared 0", "a done 0", "b done 1", "c done 2"}));
    const auto& renders = recording().cameraRenders();
    ASSERT_EQ(renders.size(), 3u);
    const int32_t sizes[3][3] = {{64, 48, 24}, {32, 16, 24}, {8, 4, 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(renders[i].cameraId, renderer_->camera->GetInstanceID());
        EXPECT_EQ(renders[i].width, sizes[i][0]);
        EXPECT_EQ(renders[i].height, sizes[i][1]);
        EXPECT_EQ(renders[i].depth, sizes[i][2]);
        EXPECT_EQ(renders[i].antiAliasing, 1);
    }
    EXPECT_EQ(seen.textures[0]->format(), Engine::TextureFormat::RGB24);
    EXPECT_EQ(seen.textures[1]->format(), Engine::TextureFormat::RGB24);
    EXPECT_EQ(seen.textures[2]->format(), Engine::TextureFormat::ARGB32);
}

// A request queued from outside while the worker waits out the frame after a render joins
// the same worker; a request with its own camera draws with it, lit by the renderer's light.
TEST_F(ItemRendererTest, ARequestQueuedInThePauseJoinsTheWorkerAndOwnCamerasAreLit) {
    Seen seen;
    renderer_->MakeTexture(Request(seen, "a", -1));
    EXPECT_EQ(renderer_->runningRoutineCount(), 1);
    Engine::SceneNode& other = Engine::SceneNode::Create("Other");
    auto& own = other.AddComponent<Engine::Camera>();
    own.set_enabled(false);
    ItemRenderer::IconRequest second = Request(seen, "b", -1);
    second.camera = Ref<Engine::Camera>(&own);
    renderer_->MakeTexture(std::move(second));
    EXPECT_EQ(renderer_->runningRoutineCount(), 1);
    player.Frames(2);
    EXPECT_EQ(seen.events, (std::vector<std::string>{"a done 0", "b done 1"}));
    ASSERT_EQ(recording().cameraRenders().size(), 2u);
    EXPECT_EQ(recording().cameraRenders()[1].cameraId, own.GetInstanceID());
    EXPECT_FALSE(own.enabled());
}

// Deactivating the renderer's node during a preparation answers that request with no
// texture; the queued ones wait, and the next request on the active renderer serves them.
TEST_F(ItemRendererTest, ARequestCutOffByDeactivationIsAnsweredAndTheQueueWaits) {
    Seen seen;
    ItemRenderer::IconRequest cut = renderer_->CreateDefaultRequest();
    cut.preRender = Prepare(seen, "cut", 3);
    cut.callback = Note(seen, "cut");
    renderer_->MakeTexture(std::move(cut));
    ItemRenderer::IconRequest queued = renderer_->CreateDefaultRequest();
    queued.callback = Note(seen, "queued");
    renderer_->MakeTexture(std::move(queued));
    player.Step();
    renderer_->sceneNode().SetActive(false);
    EXPECT_EQ(seen.events, (std::vector<std::string>{"cut prepare 0", "cut none 1"}));
    // Queued while inactive: no worker, no error.
    ItemRenderer::IconRequest later = renderer_->CreateDefaultRequest();
    later.callback = Note(seen, "later");
    renderer_->MakeTexture(std::move(later));
    player.Frames(2);
    EXPECT_EQ(seen.events.size(), 2u);

    renderer_->sceneNode().SetActive(true);
    ItemRenderer::IconRequest next = renderer_->CreateDefaultRequest();
    next.callback = Note(seen, "next");
    renderer_->MakeTexture(std::move(next));
    player.Frames(3);
    EXPECT_EQ(seen.events, (std::vector<std::string>{"cut prepare 0", "cut none 1", "queued done 3", "later done 4",
                                                     "next done 5"}));
    for (const Engine::LogEntry& entry : player.log().entries()) EXPECT_NE(entry.type, Engine::LogType::Error);
}

// Destroying the renderer answers the request in hand and every queued one with no texture.
TEST_F(ItemRendererTest, DestroyingTheRendererAnswersEveryRequestLeft) {
    Seen seen;
    ItemRenderer::IconRequest first = renderer_->CreateDefaultRequest();
    first.preRender = Prepare(seen, "first", 5);
    first.callback = Note(seen, "first");
    renderer_->MakeTexture(std::move(first));
    for (const char* name : {"second", "third"}) {
        ItemRenderer::IconRequest request = renderer_->CreateDefaultRequest();
        request.callback = Note(seen, name);
        renderer_->MakeTexture(std::move(request));
    }
    player.Step();
    Engine::Object::Destroy(Ref<Engine::Object>(&renderer_->sceneNode()));
    player.Frames(3);
    EXPECT_EQ(seen.events,
              (std::vector<std::string>{"first prepare 0", "first none 2", "second none 2", "third none 2"}));
    EXPECT_TRUE(recording().cameraRenders().empty());
}

}  // namespace ItemRendererTests
