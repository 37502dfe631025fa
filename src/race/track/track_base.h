#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/wait_instruction.h"
#include "engine/lang/any.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/event.h"
#include "engine/lang/generator.h"
#include "race/track/i_track_item.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

template <typename TElement>
class AsyncJobLoop;

// A race scene's track builder. A level string names pieces joined by "|"; the builder
// clones each named piece of its catalogue under its own node, chains the clones end to
// start along z, and raises trackReady. Where the catalogue comes from is the concrete
// builder's business.
//
// Builds run as a stepped job on this behaviour, one clone per step; a new build stops a
// running one first, so only one ever runs. A stopped build's job ends done and failed
// (Jobs::IFailableJob), so a wait on it is released. The builder runs no other routines.
class TrackBase : public Engine::Behaviour {
public:
    // A level string longer than this, or naming more entries, is refused.
    static constexpr size_t MaxTrackStringBytes = 64 * 1024;
    static constexpr size_t MaxTrackEntries = 1024;

    // Raised once at the end of every build, with the builder.
    static inline Engine::Event<TrackBase&> trackReady;

    // The lanes' x offsets from the builder node's world x, lane 0 first.
    std::vector<float> playerLines;
    // The camera line's x offset (debug drawing only).
    float cameraLine = 0.0f;

    // The catalogue's template for a name (matched exactly); none when unknown.
    virtual ITrackItem* GetTrackItem(const std::string& name) = 0;
    // Descriptions of the catalogue's starts, middle pieces and finishes, for authoring.
    virtual std::vector<const ITrackItemInfo*> LoadTrackStarts() = 0;
    virtual std::vector<const ITrackItemInfo*> LoadTrackItems() = 0;
    virtual std::vector<const ITrackItemInfo*> LoadTrackFinishes() = 0;

    // The entries of the text between its "|"s, empty ones kept, read as walked.
    static Engine::Enumerable<std::string> ParseTrack(std::string text);
    // Builds the track named by a level string. A string over MaxTrackStringBytes or
    // naming more than MaxTrackEntries entries is refused with the error "Track string too
    // long (<n> entries)" and the track is built empty.
    std::shared_ptr<Engine::WaitInstruction> CreateTrack(const std::string& text, bool immediate);
    // Starts the build as a job and answers a wait that ends with it: within this call when
    // `immediate`, otherwise within the job's frame budget.
    std::shared_ptr<Engine::WaitInstruction> CreateTrack(std::vector<std::string> names, bool immediate);
    // The build itself: one step (yielding 0) per resolved name.
    Engine::Generator<Engine::Any> CreateTrack(std::vector<std::string> names);

    bool isReady() const { return isReady_; }
    // The current build's clones, in track order. They are children of this node.
    const std::vector<Engine::Ref<ITrackItem>>& generatedItems() const { return generatedItems_; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    TrackBase() = default;

private:
    void ClearGeneratedItems();

    std::vector<Engine::Ref<ITrackItem>> generatedItems_;
    bool isReady_ = false;
    // The last build's job, stopped when a newer build begins before it is done.
    std::shared_ptr<AsyncJobLoop<Engine::Any>> build_;
};

}  // namespace Corvel::Brolt
