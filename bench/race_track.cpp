// Building a 200-piece track with `immediate` (TrackBase::CreateTrack: clone, activate,
// chain, then each piece's bounds box as the race controller makes it), beside its bare
// limit, which clones, parents, activates and places the same 200 templates by hand and
// works out the same boxes. Both destroy the previous build's clones; the frame that
// carries the destruction out runs untimed. The templates are four scene pieces of a root
// with the piece, a ground collider and a mesh child, as the placeholder track's are.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/core/transform.h"
#include "engine/math/bounds.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "race/track/track_item_base.h"
#include "race/track/track_item_bounds.h"
#include "race/track/track_item_utils.h"
#include "race/track/track_scene_items.h"
#include "utility/reflection/corvel_types.h"

namespace {

using namespace Corvel::Brolt;

// The names repeat in turn, so each of the four templates is used 50 times. The build check also
// compares against this count.
constexpr int32_t kPieces = 200;
constexpr const char* kNames[] = {"Flat", "Ramp", "Bumps", "Hill"};

// Prepares the templates, the builder that knows them and the level text. The hand-written
// benchmark uses the same fixture, taking its templates and parent from the builder, so both clone
// identical pieces.
struct Fixture {
    Engine::TestPlayer player;
    TrackSceneItems* builder = nullptr;
    std::string level;

    Fixture() {
        Corvel::RegisterCorvelTypes();
        Engine::SceneNode& node = Engine::SceneNode::Create("Track");
        // The node stays inactive until all four templates are in the builder's list, so the
        // builder is activated with its list complete.
        node.SetActive(false);
        builder = &node.AddComponent<TrackSceneItems>();
        // The lengths come out as 20, 30, 40 and 50. The end point and the ground collider share
        // the value, so they must change together.
        float length = 20.0f;
        for (const char* name : kNames) {
            Engine::SceneNode& root = Engine::SceneNode::Create(name);
            TrackItemCustom& piece = root.AddComponent<TrackItemCustom>();
            piece.endPoint = Engine::Vector3(0, 0.5f, length);
            Engine::SceneNode& ground = Engine::SceneNode::Create("Ground");
            ground.transform().SetParent(&root.transform(), false);
            ground.AddComponent<Engine::BoxCollider>().set_size(Engine::Vector3(40, 1, length));
            Engine::SceneNode& mesh = Engine::SceneNode::Create("Mesh");
            mesh.transform().SetParent(&ground.transform(), false);
            mesh.AddComponent<Engine::MeshFilter>();
            mesh.AddComponent<Engine::MeshRenderer>();
            builder->items_.emplace_back(&piece);
            length += 10.0f;
        }
        node.SetActive(true);
        // Gives "Flat|Ramp|Bumps|Hill|Flat" and so on, with a bar between names but none at the
        // start.
        for (int32_t i = 0; i < kPieces; ++i) level += std::string(i == 0 ? "" : "|") + kNames[i % 4];
    }
};

void BM_CreateTrackOf200Pieces(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) {
        fixture.builder->CreateTrack(fixture.level, true);
        for (const Engine::Ref<ITrackItem>& item : fixture.builder->generatedItems()) {
            benchmark::DoNotOptimize(TrackItemBounds::CreateBounds(*item).bounds);
        }
        // The check, the log clearing and the step stay out of the timing. The step has to run
        // every iteration, or destroyed clones would pile up.
        state.PauseTiming();
        if (fixture.builder->generatedItems().size() != kPieces) state.SkipWithError("the track did not build");
        fixture.player.log().Clear();
        fixture.player.Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateTrackOf200Pieces);

void BM_Clone200PiecesByHand(benchmark::State& state) {
    Fixture fixture;
    Engine::Transform& parent = fixture.builder->transform();
    std::vector<const TrackItemCustom*> templates;
    for (int32_t i = 0; i < kPieces; ++i) {
        // Lookup and cast happen once, ahead of the timed loop. The cast would give null for
        // another item type, and the loop doesn't test for that; the fixture registers only
        // TrackItemCustom pieces.
        templates.push_back(dynamic_cast<const TrackItemCustom*>(fixture.builder->GetTrackItem(kNames[i % 4])));
    }
    std::vector<Engine::Ref<Engine::SceneNode>> built;
    std::vector<Engine::Bounds> boxes;
    for (auto _ : state) {
        // Handles the clones of the previous iteration; the first finds none. Destruction is
        // carried out only by the later step, so the old clones are detached and deactivated here
        // to keep them out of the new track.
        for (const Engine::Ref<Engine::SceneNode>& node : built) {
            node->transform().SetParent(nullptr, true);
            node->SetActive(false);
            Engine::Object::Destroy(Engine::Ref<Engine::Object>(node.get()));
        }
        // Clearing keeps the capacity, so later iterations refill both vectors without growing
        // them.
        built.clear();
        boxes.clear();
        Engine::Vector3 end;
        for (const TrackItemCustom* piece : templates) {
            Engine::SceneNode& clone = Engine::Object::Instantiate(piece->sceneNode());
            clone.set_name(piece->sceneNode().name());
            clone.transform().SetParent(&parent, true);
            clone.SetActive(true);
            clone.transform().set_rotation(piece->transform().rotation());
            // Chains the pieces: a start point at the piece's origin and a previous end at z = 20
            // put the clone at z = 20, and an end point 30 further on makes the next end z = 50.
            // The end is a world position used as a local one, which holds while the parent sits
            // unrotated and unscaled at the origin.
            clone.transform().set_localPosition(end - piece->startPoint);
            // Rotation and position must both be set by now, since the world points are derived
            // from them.
            const Engine::Vector3 start = clone.transform().TransformPoint(piece->startPoint);
            end = clone.transform().TransformPoint(piece->endPoint);
            // Every point has x = 0, so the box has no width. For a start at y = 0, z = 0 and an
            // end at y = 0.5, z = 20 it spans y from -40 to 70.5 and z from -10 to 30.
            Engine::Bounds box(Engine::Vector3(0, start.y, start.z), Engine::Vector3());
            box.Encapsulate(Engine::Vector3(0, start.y, start.z - 10));
            box.Encapsulate(Engine::Vector3(0, start.y + 70, start.z));
            box.Encapsulate(Engine::Vector3(0, start.y - 40, start.z));
            box.Encapsulate(Engine::Vector3(0, end.y, end.z + 10));
            box.Encapsulate(Engine::Vector3(0, end.y + 70, end.z));
            box.Encapsulate(Engine::Vector3(0, end.y - 40, end.z));
            boxes.push_back(box);
            built.emplace_back(&clone);
        }
        benchmark::DoNotOptimize(boxes.data());
        state.PauseTiming();
        // Carries out the destruction requested at the top of this iteration. The clones just
        // built live on until the next one.
        fixture.player.Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Clone200PiecesByHand);

}  // namespace

BENCHMARK_MAIN();
