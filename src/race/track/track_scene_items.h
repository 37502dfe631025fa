#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "race/track/track_base.h"
#include "race/track/track_item_base.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A builder whose catalogue is pieces placed in the scene itself, hidden once it wakes.
class TrackSceneItems : public TrackBase {
public:
    // Editor data, read through the properties below.
    std::vector<Engine::Ref<TrackItemBase>> items_;
    std::vector<Engine::Ref<TrackItemBase>> starts_;
    std::vector<Engine::Ref<TrackItemBase>> finishes_;

    // Middle pieces, starts and finishes, placed as templates.
    const std::vector<Engine::Ref<TrackItemBase>>& items() const { return items_; }
    const std::vector<Engine::Ref<TrackItemBase>>& starts() const { return starts_; }
    const std::vector<Engine::Ref<TrackItemBase>>& finishes() const { return finishes_; }

    ITrackItem* GetTrackItem(const std::string& name) override;
    std::vector<const ITrackItemInfo*> LoadTrackStarts() override;
    std::vector<const ITrackItemInfo*> LoadTrackItems() override;
    std::vector<const ITrackItemInfo*> LoadTrackFinishes() override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Keys every piece by its node's name (a later one replaces an earlier one, in the
    // order middle pieces, starts, finishes) and deactivates the keyed ones.
    void Awake() override;

private:
    Engine::Dictionary<std::string, Engine::Ref<TrackItemBase>> names;
};

}  // namespace Corvel::Brolt
