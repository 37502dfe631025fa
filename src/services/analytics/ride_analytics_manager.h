#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/json/hash.h"
#include "engine/core/behaviour.h"
#include "engine/lang/event.h"

namespace Engine::Reflect {
class Module;
}
namespace Corvel::Brolt {
class IRidePlayer;
}

namespace Corvel::Brolt::Analytics {

// Among the race controller's children: counts where on the track the local player crashes,
// per track piece, and adds the counts to the finish request, so the server can tell which
// pieces are hard. Listens while enabled; empty at each race start.
class RideAnalyticsManager : public Engine::Behaviour {
public:
    struct CrashTrackPoint {
        int32_t trackItemIndex = 0;
        std::string trackItemId;
        int32_t crashes = 0;

        static void DescribeType(Engine::Reflect::Module& module);
    };

    // In the order of each piece's first crash.
    const std::vector<CrashTrackPoint>& crashPoints() const { return _crashPoints; }

    // Writes "crashPoints": [{"itemId", "crashes"}] into the finish request's data; a point
    // without a piece name is logged but not sent.
    virtual void FillFinishData(Json::Hash& inputData);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnRideStart();
    void OnPlayerDie(const std::shared_ptr<IRidePlayer>& player);

    std::vector<CrashTrackPoint> _crashPoints;
    Engine::Event<>::Handler onRideStart_;
    Engine::Event<const std::shared_ptr<IRidePlayer>&>::Handler onPlayerDie_;
};

}  // namespace Corvel::Brolt::Analytics
