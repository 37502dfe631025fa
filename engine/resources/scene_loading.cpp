// Scenes from data: "Scenes/<name>.json" holds the scene's root node trees in order, in
// the form templates use. A load reads the file, builds the trees inert one per frame,
// sets their fields, and in its last step swaps scenes: the new scene becomes active (the
// active-scene-changed event), the other loaded scenes are unloaded (their nodes
// destroyed with their callbacks; the kept-across-loads scene stays), and the new trees
// move into the new scene, where they wake as any activated node does.
#include <exception>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_runtime.h"
#include "engine/resources/asset_loading.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resource_store_parts.h"
#include "engine/resources/scene_load_operation.h"

namespace Engine {

// Only queues the load: the name is not checked and no file is touched here, so a bad name or a
// missing file shows up later, through the operation.
std::shared_ptr<SceneLoadOperation> ResourceStore::LoadSceneAsync(std::string_view name) {
    auto load = std::make_unique<SceneLoad>();
    load->operation = std::make_shared<SceneLoadOperation>(std::string(name));
    std::shared_ptr<SceneLoadOperation> operation = load->operation;
    sceneLoads_.push_back(std::move(load));
    return operation;
}

// True after a failure as well as after a success; the operation's failed() tells them apart.
bool ResourceStore::SceneLoadDone(const SceneLoad& load) { return load.stage == SceneLoad::Stage::Done; }

// Runs one stage per call, except that Build repeats until each root is made. A file with three
// roots takes six calls: Read, three of Build, Fill, Activate. A failure goes straight to Done.
void ResourceStore::StepSceneLoad(SceneLoad& load) {
    SceneLoadOperation& operation = *load.operation;
    const std::string path = "Scenes/" + operation.sceneName();
    // Ends the load and tells the listeners; the operation is held across their calls.
    auto finish = [&] {
        // The stage is Done before any listener runs, so a throwing listener cannot leave the load
        // to be stepped again.
        load.stage = SceneLoad::Stage::Done;
        operation.MarkDone();
        std::shared_ptr<SceneLoadOperation> keep = load.operation;
        try {
            keep->completed.Invoke(*keep);
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
    };
    // Called only from the stages before Activate, so the scenes already loaded have not been
    // swapped out. The error is set before finish() because failed() tests that text, and
    // listeners must see it.
    auto fail = [&](const std::string& reason) {
        for (Ref<SceneNode>& root : load.roots) {
            Object::DestroyImmediate(root);
        }
        load.roots.clear();
        operation.error_ = "Scene \"" + operation.sceneName() + "\" couldn't be loaded: " + reason;
        Log::Error(operation.error_);
        finish();
    };
    switch (load.stage) {
        case SceneLoad::Stage::Read: {
            // The name comes from the caller, so it is checked before it becomes part of a file
            // path.
            if (std::string refusal = ResourcePath::Refusal(operation.sceneName()); !refusal.empty()) {
                fail(refusal);
                return;
            }
            const std::filesystem::path file = root_ / (path + ".json");
            std::error_code status;
            if (!std::filesystem::is_regular_file(file, status)) {
                fail("there is no scene file " + path + ".json");
                return;
            }
            // On an error file_size returns its maximum value, which the cast turns into -1 and
            // the comparison lets through; hence the test of status. A file of exactly
            // maxFileSize_ bytes is accepted.
            if (static_cast<int64_t>(std::filesystem::file_size(file, status)) > maxFileSize_ || status) {
                fail("the file " + path + ".json is larger than " + std::to_string(maxFileSize_) + " bytes");
                return;
            }
            std::ifstream in(file, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            try {
                load.file = std::make_unique<DataFile>(std::move(text));
                // These are raw pointers obtained from the file, so load.file is kept until Fill
                // has used them.
                load.items = load.file->Items();
            } catch (const DataError& error) {
                fail(path + ".json at " + error.where() + ": " + error.what());
                return;
            }
            load.stage = SceneLoad::Stage::Build;
            operation.set_progress(0.1f);
            return;
        }
        case SceneLoad::Stage::Build: {
            // The number of roots built so far is also the index of the next item.
            const size_t index = load.roots.size();
            if (index < load.items.size()) {
                try {
                    load.roots.emplace_back(&NodeTreeReader::Build(load.items[index], "New Node"));
                } catch (DataError& error) {
                    // Puts the item's index in front of the error's position: a fault in the
                    // second root is reported under "$[1]".
                    error.Prefix("$[" + std::to_string(index) + "]");
                    fail(path + ".json at " + error.where() + ": " + error.what());
                    return;
                } catch (const std::exception& error) {
                    fail(path + ".json at $[" + std::to_string(index) + "]: " + error.what());
                    return;
                }
            }
            // Tested after the build, so the last root's call already moves on; an empty file gets
            // here with 0 >= 0 and passes too.
            if (load.roots.size() >= load.items.size()) {
                load.stage = SceneLoad::Stage::Fill;
            }
            // The extra 1 avoids dividing by zero for an empty file and keeps Build below 0.8:
            // three roots give 0.275, 0.45 and 0.625.
            operation.set_progress(0.1f + 0.7f * static_cast<float>(load.roots.size()) /
                                              static_cast<float>(load.items.size() + 1));
            return;
        }
        case SceneLoad::Stage::Fill: {
            // Assets the scene names load with it, synchronously, in one job.
            Job job;
            std::vector<SceneNode*> trees;
            for (Ref<SceneNode>& root : load.roots) {
                trees.push_back(root.get());
            }
            AssetLoading loading(path + ".json",
                                 [this, &job](std::string_view target, const Reflect::Type* type, std::string& error) {
                                     return ResolveReference(target, type, job, error);
                                 });
            // Every root is handed over before the first one is filled, which is why filling waits
            // for the last Build call.
            loading.SetTrees(trees, true);
            std::string problem;
            for (size_t i = 0; i < trees.size() && problem.empty(); ++i) {
                try {
                    NodeTreeReader::Fill(*trees[i], load.items[i], loading);
                } catch (DataError& error) {
                    error.Prefix("$[" + std::to_string(i) + "]");
                    problem = path + ".json at " + error.where() + ": " + error.what();
                } catch (const std::exception& error) {
                    problem = path + ".json at $[" + std::to_string(i) + "]: " + error.what();
                }
            }
            // Needed even after a problem: the job is local to this block, while entries opened in
            // it keep a raw pointer to it and still wait to be filled.
            RunToEnd(job);
            if (!problem.empty()) {
                fail(problem);
                return;
            }
            load.file.reset();
            load.items.clear();
            load.stage = SceneLoad::Stage::Activate;
            operation.set_progress(0.9f);
            return;
        }
        case SceneLoad::Stage::Activate: {
            SceneRegistry& scenes = context_.scenes();
            const Scene scene = scenes.CreateScene(operation.sceneName());
            // The new scene becomes active before the others are unloaded, so their nodes' destroy
            // callbacks run with it as the active scene.
            SceneManager::SetActiveScene(scene);
            for (const Scene& other : scenes.loadedScenes()) {
                if (!(other == scene)) {
                    SceneManager::UnloadScene(other);
                }
            }
            // The roots move only after the unload calls, so they do not wake ahead of them. A
            // handle that has become empty by now is skipped.
            for (Ref<SceneNode>& root : load.roots) {
                if (SceneNode* node = root.get()) {
                    SceneRuntime::MoveRoot(*node, scene.handle());
                }
            }
            load.roots.clear();
            // Set before finish() so that completed listeners read full progress.
            operation.set_progress(1.0f);
            finish();
            return;
        }
        case SceneLoad::Stage::Done:
            return;
    }
}

}  // namespace Engine
