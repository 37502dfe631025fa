#include "race/track/track_base.h"

#include <algorithm>
#include <utility>

#include "core/jobs/element_async_job_loop.h"
#include "core/jobs/game_async_job_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "race/track/track_item_utils.h"
#include "utility/scene/scene_node_utils.h"

namespace Corvel::Brolt {

namespace {

Engine::Generator<std::string> Split(std::string text) {
    size_t begin = 0;
    for (;;) {
        const size_t bar = text.find('|', begin);
        if (bar == std::string::npos) {
            co_yield text.substr(begin);
            co_return;
        }
        co_yield text.substr(begin, bar - begin);
        begin = bar + 1;
    }
}

}  // namespace

Engine::Enumerable<std::string> TrackBase::ParseTrack(std::string text) {
    return Engine::Enumerable<std::string>::FromGenerator(&Split, std::move(text));
}

std::shared_ptr<Engine::WaitInstruction> TrackBase::CreateTrack(const std::string& text, bool immediate) {
    // The string comes from the server or a peer: bounded before it is split.
    const size_t entries = static_cast<size_t>(std::count(text.begin(), text.end(), '|')) + 1;
    std::vector<std::string> names;
    if (text.size() > MaxTrackStringBytes || entries > MaxTrackEntries) {
        Engine::Log::Error(Engine::Format("Track string too long ({0} entries)", static_cast<int64_t>(entries)));
    } else {
        names.reserve(entries);
        for (const std::string& name : ParseTrack(text)) names.push_back(name);
    }
    return CreateTrack(std::move(names), immediate);
}

std::shared_ptr<Engine::WaitInstruction> TrackBase::CreateTrack(std::vector<std::string> names, bool immediate) {
    // Only one build runs: the job of a build still under way is stopped here, and the new
    // build's first step destroys its clones. The stopped job ends failed, releasing its waits.
    if (build_ != nullptr) build_->Stop("Stopped by a newer build");
    StopAllRoutines();
    auto job = std::make_shared<AsyncJobLoop<Engine::Any>>(
        Engine::Ref<Engine::Behaviour>(this), Engine::Enumerator<Engine::Any>(CreateTrack(std::move(names))),
        immediate);
    build_ = job;
    return Corvel::AsyncJobUtils::AsYieldInstruction(job, true);
}

Engine::Generator<Engine::Any> TrackBase::CreateTrack(std::vector<std::string> names) {
    isReady_ = false;
    ClearGeneratedItems();
    for (const std::string& name : names) {
        ITrackItem* piece = GetTrackItem(name);
        if (piece == nullptr) {
            Engine::Log::Warning(Engine::Format("Unknown item \"{0}\"", name));
            continue;
        }
        const std::string pieceName = piece->itemName();
        const Engine::Quaternion rotation = piece->transform().rotation();
        // The clone wakes at the top of the scene (an inactive template's clone only once
        // activated below); its components may do anything then, so it is held by handle.
        const Engine::Ref<Engine::SceneNode> clone(&Engine::Object::Instantiate(piece->sceneNode()));
        ITrackItem* item = clone ? clone->GetComponent<ITrackItem>() : nullptr;
        if (item == nullptr) continue;
        clone->set_name(pieceName);
        clone->transform().SetParent(&transform(), true);
        Utils::SceneNodeUtils::ChangeActive(*clone, true);
        if (!clone) continue;
        clone->transform().set_rotation(rotation);
        generatedItems_.emplace_back(item);
        co_yield Engine::Any(0);
    }
    TrackItemUtils::RepositionTrackItems(generatedItems_);
    float length = 0.0f;
    for (const Engine::Ref<ITrackItem>& item : generatedItems_) {
        if (const ITrackItem* live = item.get()) length += live->length();
    }
    Engine::Log::Info(Engine::Format("Track length: {0:0.000}m", length));
    isReady_ = true;
    trackReady.Invoke(*this);
}

void TrackBase::ClearGeneratedItems() {
    std::vector<Engine::Ref<ITrackItem>> old;
    old.swap(generatedItems_);
    for (const Engine::Ref<ITrackItem>& item : old) {
        ITrackItem* live = item.get();
        if (live == nullptr) continue;
        // Out of the track and the scene's searches at once; gone at the end of the frame.
        Engine::SceneNode& node = live->sceneNode();
        node.transform().SetParent(nullptr, true);
        node.SetActive(false);
        Engine::Object::Destroy(Engine::Ref<Engine::Object>(&node));
    }
}

void TrackBase::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TrackBase>(module, "Corvel.Brolt.TrackBase")
        .Base<Engine::Behaviour>()
        .Field("playerLines", &TrackBase::playerLines)
        .Field("cameraLine", &TrackBase::cameraLine);
}

}  // namespace Corvel::Brolt
