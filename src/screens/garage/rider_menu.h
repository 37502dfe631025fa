#pragma once

#include <cstdint>
#include <memory>

#include "bike/rider/rider.h"
#include "bike/rider/rider_data.h"
#include "economy/prices/payment_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "engine/lang/event.h"
#include "forms/gui_frame.h"

namespace Engine {
class Transform;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

class ProfileRiders;

// A garage customisation component: Init runs when it is created.
class CustomizationBase : public Engine::Behaviour {
public:
    virtual void Init() {}

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override { Init(); }
};

// The rider screen's model: a previewed look shown on a model kept per suit (built once from
// the suit's rider item, reused after), and the profile's choices, made only for owned items.
class RiderMenu : public CustomizationBase {
public:
    // The previewed look changed.
    static inline Engine::Event<> riderChanged;
    // The previewed suit changed.
    static inline Engine::Event<> suitChanged;

    Engine::Ref<Engine::Transform> riderPosition;

    static RiderMenu* instance() { return _instance.get(); }
    static void ResetInstance() { _instance = {}; }

    const Engine::Ref<ProfileRiders>& profileRiders() const { return _profileRiders; }
    // The shown model; none before the first reset.
    const Engine::Ref<Rider>& rider() const { return _rider; }
    const std::shared_ptr<RiderData>& riderData() const { return _riderData; }
    // The cached model of a suit, or none.
    Rider* CachedRider(const RiderSuitInfo* suit) const;

    void Init() override;
    // The profile's look: the current suit with its current style.
    void Reset();
    // A suit without an entry is ignored with a warning.
    void SetSuit(const Engine::Ref<RiderSuitInfo>& suit);
    // Ignored for none, the previewed style, or a style of another suit.
    void SetStyle(const Engine::Ref<RiderSuitStyleInfo>& style);
    void ResetStyle();
    // The previewed suit becomes the profile's when it is bought.
    void EquipSuit();
    void SaveSuits();
    // The model that shows data, the shown one when it already does; none when the suit's
    // rider has no customisation template. "Wrong rider data!!!" propagates with the shown
    // model kept.
    Engine::Ref<Rider> RecreateRider(const std::shared_ptr<RiderData>& data);
    // A clone of the "Customization" template of the look's rider item under position, at
    // its local origin and unturned (its scale kept); none, with an error, without one.
    static Engine::Ref<Rider> InstantiateRider(const std::shared_ptr<RiderData>& data, Engine::Transform* position);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnLoggedIn() { Reset(); }
    void OnItemBought(Engine::Ref<IBuyable> item);

    Engine::Ref<ProfileRiders> _profileRiders;
    Engine::Ref<Rider> _rider;
    std::shared_ptr<RiderData> _riderData;
    // By the suit's instance id.
    Engine::Dictionary<int32_t, Engine::Ref<Rider>> _suitsCache;
    static inline Engine::Ref<RiderMenu> _instance;
};

// The rider frame's source: the previewed look and the selection operations.
class GUIViewRiderCustomization : public GUIViewFrame {
public:
    std::shared_ptr<RiderData> currentRiderData() const;
    Engine::Ref<RiderInfo> currentRiderInfo() const;
    Engine::Ref<RiderSuitInfo> currentSuitInfo() const;
    void set_currentSuitInfo(const Engine::Ref<RiderSuitInfo>& value) { G_SelectSuit(value); }
    Engine::Ref<RiderSuitStyleInfo> currentStyleInfo() const;
    void set_currentStyleInfo(const Engine::Ref<RiderSuitStyleInfo>& value) { G_SelectStyle(value); }

    void G_SelectSuit(const Engine::Ref<RiderSuitInfo>& suit);
    void G_SelectStyle(const Engine::Ref<RiderSuitStyleInfo>& style);
    void G_Equip();
    void ResetStyle();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnRiderChanged() { MarkAsChanged(); }

    Engine::Ref<RiderMenu> _menu;
};

}  // namespace Corvel::Brolt
