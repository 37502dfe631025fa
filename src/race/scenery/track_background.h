#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/event.h"
#include "engine/lang/generator.h"
#include "race/track/track_item_base.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class TrackBase;
class TrackModel;

// A scenery strip beside the track, chained like a track from random background pieces:
// long enough to cover the built track plus `bonusLength`, and rebuilt with every build.
// The strip starts at its node's origin and runs along z.
class TrackBackground : public Engine::Behaviour {
public:
    float bonusLength = 350.0f;

    const std::vector<Engine::Ref<ITrackItem>>& generatedItems() const { return generatedItems_; }

    void UpdateBackground(const TrackBase& track);
    // Pieces of positive length in shuffled rounds until their lengths reach `length`
    // (the last may overshoot); none without such a piece.
    Engine::Enumerable<Engine::Ref<ITrackItem>> GenerateBackground(float length);
    // Destroys the strip's clones and chains clones of `pieces` in their place.
    void CreateBackground(const std::vector<Engine::Ref<ITrackItem>>& pieces);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    TrackBackground() = default;

    virtual void Init() {}
    virtual std::vector<Engine::Ref<ITrackItem>> GetBackgroundItems() = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static Engine::Generator<Engine::Ref<ITrackItem>> Generate(Engine::Ref<TrackBackground> strip, float length);

    std::vector<Engine::Ref<ITrackItem>> generatedItems_;
    Engine::Event<TrackBase&>::Handler onTrackReady_;
};

// A background piece: its points are those of its model.
class TrackBackgroundGroup : public TrackItemBase {
public:
    Engine::Ref<TrackModel> model;

    Engine::Vector3 deltaStart() const override;
    Engine::Vector3 deltaEnd() const override;
    // abs(end.z - start.z); 0 without a model.
    float length() const override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A strip whose candidates are templates placed in the scene; they are hidden at creation.
class TrackBackgroundSceneItems : public TrackBackground {
public:
    std::vector<Engine::Ref<TrackBackgroundGroup>> items;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Init() override;
    std::vector<Engine::Ref<ITrackItem>> GetBackgroundItems() override;
};

// A strip whose candidates are the current race scene's background items, in registry
// order, each the piece of its template.
class TrackBackgroundDBItems : public TrackBackground {
public:
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    std::vector<Engine::Ref<ITrackItem>> GetBackgroundItems() override;
};

}  // namespace Corvel::Brolt
