/*
 * Loads assets by resource path, caches them per path and spreads the work over frames. Opening a
 * path reads its file and creates its assets unfilled; a job then fills them, and references met
 * on the way open further paths into the same job. When no units are left, Finish drops failed
 * assets with those that refer to them and marks the rest loaded. Load runs a job to its end at
 * once, while LoadAsync queues one for Pump to advance. The maps and lists are used without a
 * lock, so calls belong on the main thread.
 */
#include "engine/resources/resource_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/player_context.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"
#include "engine/resources/asset_loading.h"
#include "engine/resources/asset_reader.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/resource_store_parts.h"

namespace Engine {

namespace {

// typeid on a reference gives the most derived class, so an asset held as Object yields its own
// type; null when that class has no descriptor.
const Reflect::Type* TypeOfObject(const Object& object) {
    const TypeIdentity* identity = TypeIdentity::Find(typeid(object));
    return identity != nullptr ? static_cast<const Reflect::Type*>(identity->descriptor) : nullptr;
}

// A null type accepts any object. An object without a descriptor matches nothing else.
bool IsA(const Object& object, const Reflect::Type* type) {
    if (type == nullptr) {
        return true;
    }
    const Reflect::Type* own = TypeOfObject(object);
    return own != nullptr && type->IsAssignableFrom(own);
}

// The object a reference of `type` takes from an asset: the asset itself, or for a
// template the root's component of that type.
Object* Matching(Object& asset, const Reflect::Type* type) {
    if (IsA(asset, type)) {
        return &asset;
    }
    if (auto* node = dynamic_cast<SceneNode*>(&asset)) {
        // Only the root's own components are tried, in index order, and the first match wins.
        for (int32_t i = 0; i < node->componentCount(); ++i) {
            if (IsA(node->GetComponentAtIndex(i), type)) {
                return &node->GetComponentAtIndex(i);
            }
        }
    }
    return nullptr;
}

// The size of a regular file; -1 when there is none.
int64_t RegularFileSize(const std::string& file) {
    struct stat status {};
    // stat follows links, so a link to a regular file counts, while a directory does not. An empty
    // file gives 0, which is why absence needs -1.
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return -1;
    }
    return static_cast<int64_t>(status.st_size);
}

bool ReadWhole(const std::string& file, int64_t size, std::string& bytes) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    size_t done = 0;
    // read may return less than asked: of 10 bytes, a first read of 6 leaves a second one asking
    // for 4 at offset 6.
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    bytes.resize(done);  // a file that shrank meanwhile reads as what is there
    return true;
}

// An asset with an owner dies with it; a template's nodes have none here and go through
// DestroyImmediate. With both null nothing happens.
void Destroy(Object* object, std::unique_ptr<Object>& owned) {
    if (owned != nullptr) {
        owned.reset();
    } else if (object != nullptr) {
        Object::DestroyImmediate(Ref<Object>(object));
    }
}

}  // namespace

ResourceStore::Entry::~Entry() = default;

// The hook captures `this`, so the context must not run it once the store is gone.
ResourceStore::ResourceStore(PlayerContext& context) : context_(context) {
    set_dataRoot(DefaultDataRoot());
    context_.AddPhaseHook(FramePhase::EarlyUpdate, [this] { Pump(); });
}

ResourceStore::~ResourceStore() {
    for (auto& [path, entry] : entries_) {
        for (Asset& asset : entry->assets) {
            Destroy(asset.ref.get(), asset.owned);
        }
    }
}

void ResourceStore::set_dataRoot(std::filesystem::path root) {
    // Misses were noted under the old root. Cached entries are kept, so a path already loaded is
    // still answered from the cache.
    ForgetMissingPaths();
    root_ = std::move(root);
    rootPrefix_ = root_.string();
    // "/srv/data" becomes "/srv/data/", so Open can append a name directly; an empty root stays
    // empty.
    if (!rootPrefix_.empty() && rootPrefix_.back() != '/') {
        rootPrefix_ += '/';
    }
}

std::filesystem::path ResourceStore::DefaultDataRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* variable = std::getenv(kDataRootVariable); variable != nullptr && *variable != '\0') {
        return variable;
    }
    std::error_code error;
    // The error_code overloads do not throw, so a failure here falls through to the directory
    // fixed at build time.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::filesystem::path beside = executable.parent_path() / "data";
        if (std::filesystem::is_directory(beside, error)) {
            return beside;
        }
    }
    return CORVEL_SOURCE_DATA_DIR;
}

ResourceStore::Entry* ResourceStore::Find(std::string_view path) const {
    auto it = entries_.find(path);
    // The entry sits behind its own pointer, so the result stays valid while the map grows, until
    // that path is erased.
    return it != entries_.end() ? it->second.get() : nullptr;
}

size_t ResourceStore::loadedCount() const {
    size_t count = 0;
    for (const auto& [path, entry] : entries_) {
        // Entries still loading are in the map too and are not counted.
        count += entry->loaded ? 1 : 0;
    }
    return count;
}

bool ResourceStore::IsLoaded(std::string_view path) const {
    const Entry* entry = Find(path);
    return entry != nullptr && entry->loaded;
}

// Gives the path's entry, opening its file into `job` if there is none yet. An existing entry
// keeps the job it has. Null means refused, missing, ambiguous or too large; a file that cannot be
// read or parsed still gives an entry, without assets, which Finish erases.
ResourceStore::Entry* ResourceStore::Open(std::string_view path, Job& job, std::string* error) {
    if (Entry* existing = Find(path)) {
        return existing;
    }
    if (std::string refusal = ResourcePath::Refusal(path); !refusal.empty()) {
        if (error != nullptr) *error = "the resource path \"" + std::string(path) + "\" is refused: " + refusal;
        Log::Error("Resource path refused: \"" + std::string(path) + "\": " + refusal);
        return nullptr;
    }
    auto noAsset = [&] {
        if (error != nullptr) *error = "no asset at \"" + std::string(path) + "\"";
        return nullptr;
    };
    // A path once found absent costs no further file lookups until the misses are forgotten.
    if (misses_.find(path) != misses_.end()) {
        return noAsset();
    }
    // One file per path: the JSON form, or one in a format a reader claimed.
    std::string found;
    std::string extension;
    int64_t size = -1;
    int candidates = 0;
    // With the root "/srv/data", "Items/Bikes/Bike01" is tried as
    // "/srv/data/Items/Bikes/Bike01.json" and then with each claimed extension, such as ".txt".
    const std::string base = rootPrefix_ + std::string(path) + ".";
    auto consider = [&](const std::string& candidate) {
        std::string file = base + candidate;
        const int64_t bytes = RegularFileSize(file);
        if (bytes >= 0) {
            found = std::move(file);
            extension = candidate;
            size = bytes;
            // All forms are counted instead of stopping at the first, so "Bike01.json" beside
            // "Bike01.txt" gives 2 and is refused below.
            ++candidates;
        }
    };
    consider("json");
    for (const std::string& claimed : AssetReaders::ClaimedExtensions()) {
        consider(claimed);
    }
    if (candidates == 0) {
        // Only absence is remembered; an ambiguous or oversized path is examined again next time.
        misses_.emplace(path);
        return noAsset();
    }
    if (candidates > 1) {
        const std::string why = "more than one file holds \"" + std::string(path) + "\"";
        Log::Error("Can't load \"" + std::string(path) + "\": " + why);
        if (error != nullptr) *error = why;
        return nullptr;
    }
    // Checked before reading, so an oversized file never reaches memory.
    if (size > maxFileSize_) {
        const std::string why =
            "the file of \"" + std::string(path) + "\" is larger than " + std::to_string(maxFileSize_) + " bytes";
        Log::Error("Can't load " + std::string(path) + "." + extension + ": " + why);
        if (error != nullptr) *error = why;
        return nullptr;
    }
    auto entry = std::make_unique<Entry>();
    entry->path = std::string(path);
    entry->job = &job;
    Entry& opened = *entry;
    // In the map before any filling, so cycles end: if A names B and B names A, filling B finds
    // A's entry instead of opening its file again.
    entries_.emplace(opened.path, std::move(entry));
    job.entries.push_back(&opened);
    ReadFile(opened, found, size, extension);
    // Only a parsed JSON file needs filling. Other formats are complete after ReadFile, yet stay
    // in job.entries for Finish to mark loaded.
    if (opened.file != nullptr) {
        job.units.push_back(&opened);
    }
    return &opened;
}

void ResourceStore::ReadFile(Entry& entry, const std::string& file, int64_t size, const std::string& extension) {
    const std::string display = entry.path + "." + extension;
    std::string bytes;
    if (!ReadWhole(file, size, bytes)) {
        Log::Error("Can't load " + display + ": the file cannot be read");
        return;
    }
    // "Items/Bikes/Bike01" gives "Bike01". Without a "/", npos + 1 wraps to 0 and the whole path
    // is the name.
    const std::string name = entry.path.substr(entry.path.find_last_of('/') + 1);
    if (extension != "json") {
        try {
            // The extension came from ClaimedExtensions and readers are not removed, so the lookup
            // finds one.
            MadeAsset made = AssetReaders::ForExtension(extension)->ReadFile(name, bytes);
            Asset asset;
            asset.ref = Ref<Object>(made.object);
            asset.owned = std::move(made.owned);
            entry.assets.push_back(std::move(asset));
        } catch (const std::exception& error) {
            Log::Error("Can't load " + display + ": " + error.what());
        }
        return;
    }
    std::unique_ptr<DataFile> data;
    std::vector<const void*> items;
    try {
        // The items point into this document, so they are valid only as long as it lives.
        data = std::make_unique<DataFile>(std::move(bytes));
        items = data->Items();
    } catch (const DataError& error) {
        Log::Error("Can't load " + display + " at " + error.where() + ": " + error.what());
        return;
    }
    // No resolver yet: references wait for the fill step, when every asset of the file exists.
    AssetLoading loading(display, nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        try {
            // The inner try completes the position, turning ".type" into "$[2].type" for the third
            // item; the outer one logs it. A bad item is skipped and the others still load.
            try {
                const std::string typeName = DataFile::TypeOf(items[i]);
                const Reflect::Type* type = Reflect::Registry::FindType(typeName);
                if (type == nullptr) {
                    throw DataError(".type", "unknown type name \"" + typeName + "\"");
                }
                const AssetReader* reader = AssetReaders::ForType(type);
                if (reader == nullptr) {
                    throw DataError(".type", "the type " + std::string(type->FullName()) + " is no asset kind");
                }
                std::string assetName = DataFile::NameOf(items[i]);
                if (assetName.empty()) {
                    assetName = name;
                }
                const AssetDescription description(items[i], assetName);
                MadeAsset made = reader->Create(*type, description, loading);
                Asset asset;
                asset.ref = Ref<Object>(made.object);
                asset.owned = std::move(made.owned);
                asset.json = items[i];
                asset.reader = reader;
                asset.name = std::move(assetName);
                entry.assets.push_back(std::move(asset));
            } catch (DataError& error) {
                error.Prefix("$[" + std::to_string(i) + "]");
                throw;
            }
        } catch (const DataError& error) {
            Log::Error("Can't load " + display + " at " + error.where() + ": " + error.what());
        } catch (const std::exception& error) {
            Log::Error("Can't load " + display + " at $[" + std::to_string(i) + "]: " + error.what());
        }
    }
    // Kept until Finish because the assets' json pointers lead into it.
    entry.file = std::move(data);
}

// The object returned may still be unfilled; referrers need only its address. If it fails later,
// Finish drops the referring asset through its dependencies.
Object* ResourceStore::ResolveReference(std::string_view path, const Reflect::Type* type, Job& job,
                                        std::string& error) {
    Entry* entry = Open(path, job, &error);
    if (entry == nullptr) {
        return nullptr;
    }
    // A running job is further up the call stack in the middle of a unit, so its lists must not be
    // emptied.
    if (entry->job != nullptr && entry->job != &job && !entry->job->running) {
        // Loading in another job: whether this asset loads depends on that one, so the
        // two finish together.
        Merge(*entry->job, job);
    }
    for (Asset& asset : entry->assets) {
        if (!asset.failed && asset.ref) {
            if (Object* match = Matching(*asset.ref, type)) {
                return match;
            }
        }
    }
    error = "no " + std::string(type != nullptr ? type->Name() : "asset") + " at \"" + std::string(path) + "\"";
    return nullptr;
}

// Moves everything unfinished in `from` to `into` and leaves `from` empty but allocated, since its
// owner still holds it.
void ResourceStore::Merge(Job& from, Job& into) {
    for (Entry* entry : from.entries) {
        entry->job = &into;
        into.entries.push_back(entry);
    }
    // Units before `next` are already filled: with `next` at 2 of 5, three move over.
    for (size_t i = from.next; i < from.units.size(); ++i) {
        into.units.push_back(from.units[i]);
    }
    into.requests.insert(into.requests.end(), from.requests.begin(), from.requests.end());
    from.entries.clear();
    from.units.clear();
    from.next = 0;
    from.requests.clear();
    // Makes RunToEnd skip the emptied job and lets Pump remove it.
    from.finished = true;
}

void ResourceStore::FillEntry(Entry& entry, Job& job) {
    const std::string display = entry.path + ".json";
    for (size_t i = 0; i < entry.assets.size(); ++i) {
        if (entry.assets[i].failed || !entry.assets[i].ref) {
            continue;
        }
        // A new loading for each asset keeps its dependencies apart from those of its neighbours.
        AssetLoading loading(display,
                             [this, &job](std::string_view path, const Reflect::Type* type, std::string& error) {
                                 return ResolveReference(path, type, job, error);
                             });
        try {
            // Fill may open further files, which adds entries but never to this one.
            Asset& asset = entry.assets[i];
            const AssetDescription description(asset.json, asset.name);
            try {
                asset.reader->Fill(*asset.ref, description, loading);
            } catch (DataError& error) {
                error.Prefix("$[" + std::to_string(i) + "]");
                throw;
            }
            for (Object* dependency : loading.dependencies()) {
                entry.assets[i].dependencies.push_back(dependency);
            }
        } catch (const DataError& error) {
            // Only marked here. Other assets may already point at the object, so it is destroyed
            // in Finish, once those are known.
            entry.assets[i].failed = true;
            Log::Error("Can't load " + display + " at " + error.where() + ": " + error.what());
        } catch (const std::exception& error) {
            entry.assets[i].failed = true;
            Log::Error("Can't load " + display + " at $[" + std::to_string(i) + "]: " + error.what());
        }
    }
}

// One step of a job: a queued job first opens its starting path, and each later step fills one
// entry. If the opening fails there are no units, and Finish answers the requests with nothing.
void ResourceStore::RunUnit(Job& job) {
    if (!job.started) {
        job.started = true;
        unstarted_.erase(job.start);
        Open(job.start, job, nullptr);
        return;
    }
    // The pointer is copied and `next` advanced first, because filling can append to units and
    // reallocate them.
    Entry* entry = job.units[job.next++];
    FillEntry(*entry, job);
}

void ResourceStore::RunToEnd(Job& job) {
    // A load made from within this job's own fill comes back here while it is running; returning
    // avoids entering it twice.
    if (job.running || job.finished) {
        return;
    }
    job.running = true;
    // The size is read anew each time, as filling adds units: A alone is 1, and if filling A opens
    // B the loop goes on to 2.
    while (!job.started || job.next < job.units.size()) {
        RunUnit(job);
    }
    job.running = false;
    Finish(job);
}

// Settles a job whose units are done: picks out what failed, destroys it, marks the rest loaded
// and passes results to the requests.
void ResourceStore::Finish(Job& job) {
    job.finished = true;
    // Failed assets go first; then, until nothing changes, every asset that refers to an
    // asset that went, so that nothing half-loaded stays.
    std::unordered_set<const Object*> gone;
    auto drop = [&gone](Asset& asset) {
        asset.failed = true;
        Object* object = asset.ref.get();
        if (object == nullptr) {
            return;
        }
        gone.insert(object);
        // A reference may point at a template's component instead of its root, so the components
        // count as gone too.
        if (auto* node = dynamic_cast<SceneNode*>(object)) {
            std::vector<Component*> parts = node->GetComponentsInChildren<Component>(true);
            gone.insert(parts.begin(), parts.end());
        }
    };
    for (Entry* entry : job.entries) {
        for (Asset& asset : entry->assets) {
            if (asset.failed) {
                drop(asset);
            }
        }
    }
    // If A refers to B and B to C, a failed C drops B and then A, possibly one per pass. Each
    // repeated pass has failed at least one more asset, so the loop ends.
    for (bool changed = !gone.empty(); changed;) {
        changed = false;
        for (Entry* entry : job.entries) {
            for (Asset& asset : entry->assets) {
                if (asset.failed) {
                    continue;
                }
                for (Object* dependency : asset.dependencies) {
                    if (gone.count(dependency) != 0) {
                        Log::Error("Can't load " + entry->path + ": it refers to an asset that did not load");
                        drop(asset);
                        changed = true;
                        break;
                    }
                }
            }
        }
    }
    // Destruction waits until the set is complete, because drop still looks inside the objects.
    for (Entry* entry : job.entries) {
        entry->job = nullptr;
        entry->file.reset();
        std::vector<Asset> kept;
        for (Asset& asset : entry->assets) {
            if (asset.failed) {
                Destroy(asset.ref.get(), asset.owned);
            } else {
                asset.dependencies.clear();
                asset.json = nullptr;
                kept.push_back(std::move(asset));
            }
        }
        entry->assets = std::move(kept);
        // One surviving asset is enough for the path to count as loaded.
        entry->loaded = !entry->assets.empty();
    }
    for (Entry* entry : job.entries) {
        if (!entry->loaded) {
            // Not noted as a miss, so a later load reads the file again.
            entries_.erase(entry->path);
        }
    }
    job.entries.clear();
    for (auto& request : job.requests) {
        Entry* entry = Find(request->path());
        // The path may be loading in another job, for instance when this job's start was already
        // opened there; the request then waits for that job.
        if (entry != nullptr && entry->job != nullptr && entry->job != &job) {
            entry->job->requests.push_back(request);
            continue;
        }
        request->pending_ = entry != nullptr ? Pick(*entry, request->type()) : Ref<Object>();
        ready_.push_back(request);
    }
    job.requests.clear();
}

// Takes the first match in file order. Unlike Matching it does not look at a template's
// components, so asking for a component type finds nothing in a template.
Ref<Object> ResourceStore::Pick(const Entry& entry, const Reflect::Type* type) const {
    for (const Asset& asset : entry.assets) {
        if (asset.ref && IsA(*asset.ref, type)) {
            return asset.ref;
        }
    }
    return {};
}

// Brings a path to its final state now, whether it is cached, partly loaded, queued or new.
ResourceStore::Entry* ResourceStore::LoadEntry(std::string_view path) {
    if (Entry* entry = Find(path)) {
        if (!entry->loaded && entry->job != nullptr) {
            RunToEnd(*entry->job);
        }
        // Looked up again because Finish may have erased the entry.
        return Find(path);
    }
    if (auto waiting = unstarted_.find(path); waiting != unstarted_.end()) {
        // Takes over the queued job; its requests become ready and are still completed by Pump.
        RunToEnd(*waiting->second);
        return Find(path);
    }
    // Lives on the stack: entries point at it while loading, and Finish clears those pointers
    // before this returns.
    Job job;
    if (Open(path, job, nullptr) == nullptr) {
        return nullptr;
    }
    RunToEnd(job);
    return Find(path);
}

Ref<Object> ResourceStore::Load(std::string_view path, const Reflect::Type* type) {
    Entry* entry = LoadEntry(path);
    // Still unloaded when called from within the job that is loading this path; nothing
    // half-filled is handed out.
    return entry != nullptr && entry->loaded ? Pick(*entry, type) : Ref<Object>();
}

std::vector<Ref<Object>> ResourceStore::LoadAll(std::string_view path) {
    std::vector<Ref<Object>> result;
    if (Entry* entry = LoadEntry(path); entry != nullptr && entry->loaded) {
        for (const Asset& asset : entry->assets) {
            result.push_back(asset.ref);
        }
    }
    return result;
}

std::shared_ptr<ResourceRequest> ResourceStore::LoadAsync(std::string_view path, const Reflect::Type* type) {
    auto request = std::make_shared<ResourceRequest>(std::string(path), type);
    // Pump completes a request only when its count is higher: made at 7, it completes at 8 at the
    // earliest, even if made by a callback during pump 7.
    request->birth_ = pumps_;
    if (std::string refusal = ResourcePath::Refusal(path); !refusal.empty()) {
        Log::Error("Resource path refused: \"" + std::string(path) + "\": " + refusal);
        // A refused path still completes, with an empty result, so whoever waits is told.
        ready_.push_back(request);
        return request;
    }
    if (Entry* entry = Find(path)) {
        if (entry->loaded) {
            request->pending_ = Pick(*entry, type);
            ready_.push_back(request);
        } else {
            // An unloaded entry has a job, since Finish clears it only when it loads or erases the
            // entry.
            entry->job->requests.push_back(request);
        }
        return request;
    }
    if (auto waiting = unstarted_.find(request->path()); waiting != unstarted_.end()) {
        // Requests for the same queued path share one job, so its file is opened once.
        waiting->second->requests.push_back(request);
        return request;
    }
    auto job = std::make_unique<Job>();
    job->started = false;
    job->start = std::string(path);
    job->requests.push_back(request);
    // A plain pointer to a job owned by jobs_; RunUnit takes it out when the job starts.
    unstarted_.emplace(job->start, job.get());
    jobs_.push_back(std::move(job));
    return request;
}

// The store's work for one frame: load steps, then completions, releases and scene loads.
void ResourceStore::Pump() {
    ++pumps_;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // Tested between steps, so a single long step can exceed the budget.
    auto withinBudget = [&] { return std::chrono::duration<double>(Clock::now() - start).count() < frameBudget_; };
    // At least one step a frame, so that loads move on under any budget.
    bool first = true;
    // Earlier jobs use the budget first. Jobs added meanwhile go to the end of the list and do not
    // disturb the iterator.
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
        Job& job = **it;
        while (!job.finished && !job.running && (first || withinBudget())) {
            first = false;
            if (!job.started || job.next < job.units.size()) {
                // Marks the job as busy, so that a load made during the unit neither re-enters nor
                // merges it away.
                job.running = true;
                RunUnit(job);
                job.running = false;
            } else {
                Finish(job);
            }
        }
        // The 2 stands for opening and finishing: a started job with 1 of 3 units filled shows
        // 2/5, and with all 3 filled 4/5, so 1 is left for completion.
        const float share =
            static_cast<float>(job.next + (job.started ? 1 : 0)) / static_cast<float>(job.units.size() + 2);
        for (auto& request : job.requests) {
            // Newly found units can lower the share, from 2/3 to 2/5 when one filled unit becomes
            // one of three; progress shown does not go back.
            if (share > request->progress()) {
                request->set_progress(share);
            }
        }
    }
    jobs_.remove_if([](const std::unique_ptr<Job>& job) { return job->finished; });

    // Completions are raised in a later frame than the request was made in.
    std::vector<std::shared_ptr<ResourceRequest>> raise;
    std::vector<std::shared_ptr<ResourceRequest>> wait;
    for (auto& request : ready_) {
        (request->birth_ < pumps_ ? raise : wait).push_back(request);
    }
    // Replaced before the callbacks run, so requests they make ready join the new list for a later
    // frame.
    ready_ = std::move(wait);
    for (auto& request : raise) {
        // The result is in place before the request is marked done and its event raised.
        request->asset_ = std::move(request->pending_);
        request->set_progress(1.0f);
        request->MarkDone();
        try {
            request->completed.Invoke(*request);
        } catch (const std::exception& error) {
            // Caught per request, so one failing callback does not keep the others from
            // completing.
            Log::Exception(error);
        }
    }

    // A release leaves the list once its step reports that the sweep is done.
    releases_.remove_if([this](const std::unique_ptr<Release>& release) { return StepRelease(*release); });
    // A scene load's callbacks may start another load: step a snapshot.
    std::vector<SceneLoad*> loads;
    for (auto& load : sceneLoads_) {
        loads.push_back(load.get());
    }
    for (SceneLoad* load : loads) {
        StepSceneLoad(*load);
    }
    // Removed only after the whole snapshot was stepped, since its pointers lead to loads this
    // list owns.
    sceneLoads_.remove_if([](const std::unique_ptr<SceneLoad>& load) { return SceneLoadDone(*load); });
}

}  // namespace Engine
