#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/json_coding.h"
#include "economy/economy_services.h"
#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/event.h"
#include "server/i_unique.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A rider model. Its sub-assets hold the rider's templates: "Rider" for a race, "Ragdoll"
// for a crash and "Customization" for the rider screen.
class RiderInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// A suit made for one rider model. Sub-assets: "Obj" (a reference to the node carrying the
// suit's skinned mesh), "Mat" (its material) and "Brolt" (the mud overlay material).
class RiderSuitInfo : public DB::DBItem, public virtual IBuyable {
public:
    bool enabled = false;
    int32_t index = 0;
    Engine::Ref<RiderInfo> rider;
    std::vector<PaymentData> prices_;

    const std::string& name() const override { return DB::DBItem::name(); }
    const std::vector<PaymentData>& prices() const override { return prices_; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// One style of a suit. Sub-assets: references "Obj" (main texture) and "Specular".
class RiderSuitStyleInfo : public DB::DBItem, public virtual IBuyable {
public:
    int32_t index = 0;
    Engine::Ref<RiderSuitInfo> suit;
    std::vector<PaymentData> prices_;

    const std::string& name() const override { return DB::DBItem::name(); }
    const std::vector<PaymentData>& prices() const override { return prices_; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// One rider look: a suit and one of its styles. A shared record: the rider model that shows
// one recognises its changes by the record's identity, so hold it by std::shared_ptr.
// Either item may be none (a look read from another player's record that names unknown
// items); readers cope with that.
class RiderData : public Json::IJsonCoding, public Json::IJsonDecoding {
public:
    // Raised by SetStyle with the record whose style changed.
    static inline Engine::Event<const RiderData&> partsChanged;

    RiderData() = default;
    // The suit with its default style.
    explicit RiderData(Engine::Ref<RiderSuitInfo> suit);
    RiderData(Engine::Ref<RiderSuitInfo> info, Engine::Ref<RiderSuitStyleInfo> style);

    const Engine::Ref<RiderSuitInfo>& suitInfo() const { return _suit; }
    const Engine::Ref<RiderSuitStyleInfo>& styleInfo() const { return _styleInfo; }
    void set_styleInfo(const Engine::Ref<RiderSuitStyleInfo>& value) { SetStyle(value); }
    // The suit's rider model; none without a suit.
    Engine::Ref<RiderInfo> riderInfo() const;

    // InvalidOperationException "Wrong suit: <suit>/<style's suit>" when the style belongs
    // to another suit; raises partsChanged only when the style changes.
    void SetStyle(const Engine::Ref<RiderSuitStyleInfo>& style);
    // The suits or the styles differ (item identity).
    bool HasChanges(const RiderData& other) const;
    // The same suit with its default style (the style is not copied).
    std::shared_ptr<RiderData> Clone() const;

    // {"suit": name, "style": name}, null for an absent item.
    void Encode(Json::JsonRef jsonObject) const override;
    // Each item by name; a missing key or an unknown name gives none. The style is not
    // checked against the suit here: the rider that shows the look does that.
    void Decode(Json::JsonView jsonObject) override;

private:
    Engine::Ref<RiderSuitInfo> _suit;
    Engine::Ref<RiderSuitStyleInfo> _styleInfo;
};

// Suit and style lists over the item registry, computed on first use and kept for the run
// (answers stay valid until Reset).
class RiderInfoUtils {
public:
    RiderInfoUtils() = delete;

    // Enabled suits by ascending index (equal indexes in registry order).
    static const std::vector<Engine::Ref<RiderSuitInfo>>& suits();
    // Every suit of the rider model, enabled or not, in registry order.
    static const std::vector<Engine::Ref<RiderSuitInfo>>& GetSuits(const RiderInfo* riderInfo);
    // The suit's styles by ascending index (equal indexes in registry order).
    static const std::vector<Engine::Ref<RiderSuitStyleInfo>>& GetStyles(const RiderSuitInfo* info);
    // The first of GetStyles; none for a suit without styles.
    static Engine::Ref<RiderSuitStyleInfo> GetDefaultStyle(const RiderSuitInfo* info);

    // Forgets the caches (tests: a new item registry).
    static void Reset();

private:
    static inline std::unique_ptr<std::vector<Engine::Ref<RiderSuitInfo>>> _suits;
    // By the item's instance id; each list on the heap, so an answer stays valid while
    // later look-ups add lists.
    static inline Engine::Dictionary<int32_t, std::shared_ptr<std::vector<Engine::Ref<RiderSuitInfo>>>> _riderSuits;
    static inline Engine::Dictionary<int32_t, std::shared_ptr<std::vector<Engine::Ref<RiderSuitStyleInfo>>>> _styles;
};

class RiderSuitInfoUtils {
public:
    RiderSuitInfoUtils() = delete;

    // Enabled suits by item name in the invariant culture's order.
    static const std::vector<Engine::Ref<RiderSuitInfo>>& sortedSuits();
    // The first of sortedSuits, or none.
    static Engine::Ref<RiderSuitInfo> defaultSuit();

    static void Reset();

private:
    static inline std::unique_ptr<std::vector<Engine::Ref<RiderSuitInfo>>> _suits;
};

}  // namespace Corvel::Brolt
