#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/db/db_item.h"
#include "economy/seasons/ranked_seasons.h"
#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The season screen: the current season, its times on the server-synchronised clock (read
// at every read), the ladder of leagues and divisions, and the first unclaimed result. Its
// properties are available only while it shows a season.
class GUIViewSeasons : public Forms::Binding::GUIViewDataSource {
public:
    // The ranked-season module, taken when the screen shows.
    Engine::Ref<RankedSeasons> module;

    bool sourceEnabled() const override;
    std::shared_ptr<SeasonData> currentSeasonData() const;
    bool hasSeasonResult() const;
    std::shared_ptr<SeasonResultData> seasonResult() const;
    // -1 without a season.
    int32_t currentSeasonIndex() const;
    float secondsToEnd() const;
    bool seasonIsActive() const;
    float secondsToNextSeason() const;
    bool nextSeasonTimeout() const { return secondsToNextSeason() <= 0; }
    std::vector<Engine::Ref<DB::DBItem>> seasonPoints() const;

    // Claims the module's first unclaimed result; nothing without the module.
    void ClaimReward();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
};

}  // namespace Corvel::Brolt
