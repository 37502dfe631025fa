#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/object.h"
#include "engine/lang/equality.h"
#include "engine/resources/resource_request.h"

namespace Engine::Reflect {
class Type;
}  // namespace Engine::Reflect

namespace Engine {

class AssetReader;
class DataFile;
class PlayerContext;
class SceneLoadOperation;

// The resources of one player: assets loaded by resource path from a data root, cached
// for the run. A path names one file under the root: "<path>.json" holding its assets in
// order (docs/data_format.md), or "<path>.<extension>" for a kind kept in its own format.
// The same path gives the same objects until they are released. Main thread only; async
// work runs in the frame's early-update phase, within a time budget per frame.
//
// Referenced, for releasing: a path's assets are referenced while any handle to one of
// them (a Ref, a boxed handle) is held outside the store, or while a stored field of a
// referenced asset (or of a component of a referenced template) refers to one of them.
// Handles among unreferenced assets (a template's components naming its root, two items
// naming each other) keep nothing.
//
// A path that had no file is remembered as empty, so that asking for it again (an optional
// sub-asset, asked for on every build) does not look at the disk. What is remembered is
// forgotten when the store may see new files: a new data root, an unload, or when asked.
class ResourceStore {
public:
    static constexpr int64_t kDefaultMaxFileSize = 64LL * 1024 * 1024;
    static constexpr const char* kDataRootVariable = "CORVEL_DATA_DIR";

    explicit ResourceStore(PlayerContext& context);
    ~ResourceStore();
    ResourceStore(const ResourceStore&) = delete;
    ResourceStore& operator=(const ResourceStore&) = delete;

    // The environment variable CORVEL_DATA_DIR when set; else "data" beside the
    // executable when that folder exists; else the source tree's data/.
    static std::filesystem::path DefaultDataRoot();
    const std::filesystem::path& dataRoot() const { return root_; }
    // Points the store at another tree (a test's own); set it before loading. Paths found
    // empty are looked for again afterwards.
    void set_dataRoot(std::filesystem::path root);
    int64_t maxFileSize() const { return maxFileSize_; }
    void set_maxFileSize(int64_t bytes) { maxFileSize_ = bytes; }
    // Seconds of async work per frame; at least one step (one file) is made each frame.
    double asyncFrameBudget() const { return frameBudget_; }
    void set_asyncFrameBudget(double seconds) { frameBudget_ = seconds; }

    // The first asset at the path of `type` (any asset when null); none when there is none.
    Ref<Object> Load(std::string_view path, const Reflect::Type* type = nullptr);
    // Every asset at the path, in stored order.
    std::vector<Ref<Object>> LoadAll(std::string_view path);
    std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, const Reflect::Type* type = nullptr);
    // Also forgets the paths found empty, so that files added since then are found.
    std::shared_ptr<AssetReleaseOperation> UnloadUnusedAssets();
    // Paths found empty are looked for again: for whoever reads the data afresh.
    void ForgetMissingPaths() { misses_.clear(); }
    // Loaded paths (not counting those still loading).
    size_t loadedCount() const;
    bool IsLoaded(std::string_view path) const;

    // Loads the scene "Scenes/<name>" in single mode (see SceneManager::LoadSceneAsync).
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);

    // One frame's async work; the player calls it.
    void Pump();

private:
    // Keyed by path; looked up by a std::string_view without building a string.
    template <typename T>
    using ByPath = std::unordered_map<std::string, T, DefaultHasher<std::string>, DefaultEquality<std::string>>;

    struct Asset {
        Ref<Object> ref;
        std::unique_ptr<Object> owned;
        const void* json = nullptr;
        const AssetReader* reader = nullptr;
        std::string name;
        bool failed = false;
        std::vector<Object*> dependencies;
    };
    struct Job;
    struct Entry {
        std::string path;
        bool loaded = false;
        std::vector<Asset> assets;
        std::unique_ptr<DataFile> file;
        Job* job = nullptr;
        ~Entry();
    };
    struct Job {
        std::vector<Entry*> entries;
        std::vector<Entry*> units;  // opened entries waiting to be filled, in order
        size_t next = 0;
        bool running = false;
        bool finished = false;
        bool started = true;
        std::string start;  // an async job's path, opened in its first step
        std::vector<std::shared_ptr<ResourceRequest>> requests;
    };
    struct Release;
    struct SceneLoad;

    Entry* Find(std::string_view path) const;
    // The entry of a path, loaded or loading; when there is none, opens the path's file
    // in `job` (its assets made, filled later). Null when nothing is there, with why in
    // `error` when the caller asks for it (a miss builds no text otherwise).
    Entry* Open(std::string_view path, Job& job, std::string* error);
    void ReadFile(Entry& entry, const std::string& file, int64_t size, const std::string& extension);
    void FillEntry(Entry& entry, Job& job);
    void RunUnit(Job& job);
    void RunToEnd(Job& job);
    void Finish(Job& job);
    // Moves what `from` still has to do into `into`; `from` is left finished and empty.
    void Merge(Job& from, Job& into);
    void Discard(Entry& entry);
    Entry* LoadEntry(std::string_view path);
    Object* ResolveReference(std::string_view path, const Reflect::Type* type, Job& job, std::string& error);
    Ref<Object> Pick(const Entry& entry, const Reflect::Type* type) const;
    // True once done.
    bool StepRelease(Release& release);
    void StepSceneLoad(SceneLoad& load);
    static bool SceneLoadDone(const SceneLoad& load);

    PlayerContext& context_;
    std::filesystem::path root_;
    std::string rootPrefix_;  // the root as text with a trailing "/", for building file names cheaply
    int64_t maxFileSize_ = kDefaultMaxFileSize;
    double frameBudget_ = 0.008;
    ByPath<std::unique_ptr<Entry>> entries_;
    // Paths that had no file under the root (refused paths and errors are not kept).
    std::unordered_set<std::string, DefaultHasher<std::string>, DefaultEquality<std::string>> misses_;
    std::list<std::unique_ptr<Job>> jobs_;
    ByPath<Job*> unstarted_;  // async jobs not yet begun, by path
    std::vector<std::shared_ptr<ResourceRequest>> ready_;
    std::list<std::unique_ptr<Release>> releases_;
    std::list<std::unique_ptr<SceneLoad>> sceneLoads_;
    int64_t pumps_ = 0;
};

}  // namespace Engine
