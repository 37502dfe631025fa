#pragma once

namespace Corvel::Brolt {

class BikeData;

// A physics part configured from the bike's stats: CalculateStats reads the values,
// ReleaseStats writes them into the physics objects (joints, wheels).
class IBikeDynamicStat {
public:
    virtual ~IBikeDynamicStat() = default;

    virtual void CalculateStats(const BikeData& bikeData) = 0;
    virtual void ReleaseStats() = 0;
};

}  // namespace Corvel::Brolt
