#pragma once

#include <memory>
#include <vector>

#include "bike/bike_part_data.h"
#include "bike/stat_data.h"
#include "core/json/json_coding.h"

namespace Corvel::Brolt {

// A bike: its parts, at most one per part type when built with SetPart, and their stats and
// perks summed per item. Changing a part's fields directly takes effect on the sums at the
// next UpdateStatsAndPerks.
class BikeData : public Json::IJsonCoding, public Json::IJsonDecoding {
public:
    // Decoding keeps at most this many parts; the rest is dropped with one warning.
    static constexpr size_t MaxParts = 64;

    std::vector<std::shared_ptr<BikePartData>> parts;
    std::vector<std::shared_ptr<StatData>> stats;
    std::vector<std::shared_ptr<PerkData>> perks;

    // The first part of that type, or none.
    std::shared_ptr<BikePartData> GetPart(const BikePartType* partType) const;
    // The same part, or null, without taking a reference: for a read that only compares or looks.
    BikePartData* FindPart(const BikePartType* partType) const;
    // Removes the parts of the new part's type and appends it last, then recomputes the sums.
    void SetPart(std::shared_ptr<BikePartData> part);
    void UpdateStatsAndPerks();

    // "parts": one object per part, in order.
    void Encode(Json::JsonRef json) const override;
    // New parts from the objects of "parts" (other items skipped, no de-duplication by
    // type), then the sums.
    void Decode(Json::JsonView json) override;
};

}  // namespace Corvel::Brolt
