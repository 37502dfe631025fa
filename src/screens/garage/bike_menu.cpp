/*
 * Keeps the garage's working copy of the current bike, builds a display model from it, and sorts
 * the player's parts into pages by part type. A change of the profile's bike makes BikeMenu copy
 * the part list into a fresh BikeData, rebuild the model under bikePoint and then raise its own
 * bikeChanged. ProfileBikePartsMenu works independently of it: it derives the page size from the
 * screen width, refills its containers when the inventory changes and raises pagesChanged. The
 * free functions between them let other code read a bike part whether or not a BikeMenu exists.
 */
#include "screens/garage/bike_menu.h"

#include <algorithm>
#include <cmath>

#include "app/app_modules.h"
#include "app/db/db_item.h"
#include "bike/assembly/bike_constructor.h"
#include "bike/bike_utils.h"
#include "bike/profile_bike.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/device/device.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/widgets/widget_root.h"
#include "server/server_profile.h"
#include "utility/scene/scene_node_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

void BikeMenu::Awake() { _instance = Engine::Ref<BikeMenu>(this); }

void BikeMenu::OnDestroy() {
    // Clears the pointer only while it still names this menu, so a newer menu that has already
    // registered itself stays reachable.
    if (_instance.get() == this) _instance = {};
}

void BikeMenu::Start() {
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    // Without a login nothing is built here; the subscription made in OnEnable still builds the
    // bike on the next profile change.
    if (profile == nullptr || !profile->isLoggedIn()) return;
    ResetBikeData();
    RecreateCurrentBike();
}

void BikeMenu::OnEnable() { ProfileBike::bikeChanged.Add(this, &BikeMenu::OnProfileBikeChanged); }

void BikeMenu::OnDisable() { ProfileBike::bikeChanged.Remove(this, &BikeMenu::OnProfileBikeChanged); }

void BikeMenu::OnProfileBikeChanged() {
    const Engine::Ref<BikeMenu> self(this);
    ResetBikeData();
    if (self) RecreateCurrentBike();
}

void BikeMenu::set_showFullStats(bool value) {
    if (_showFullStats == value) return;
    _showFullStats = value;
    // The model is not rebuilt, but listeners get the same event as after a rebuild, so they
    // redraw with the new setting.
    bikeChanged.Invoke();
}

void BikeMenu::ResetBikeData() {
    auto data = std::make_shared<BikeData>();
    const ProfileBike* profileBike = AppModules::GetInstance<ProfileBike>();
    if (profileBike != nullptr && profileBike->currentBikeData) {
        // The same records, so the inventory and the preview compare by identity.
        data->parts = profileBike->currentBikeData->parts;
        // Only the parts were taken over, so the totals have to be worked out after that
        // assignment.
        data->UpdateStatsAndPerks();
    }
    // Without a profile bike this stores an empty BikeData, not null.
    _bikeData = std::move(data);
}

// The check for a missing point comes before the old model is destroyed, so a failed call leaves
// the current preview standing.
void BikeMenu::RecreateCurrentBike() {
    Engine::Transform* point = bikePoint.get();
    if (point == nullptr) {
        Engine::Log::Error("No bike point", Engine::Ref<Engine::Object>(this));
        return;
    }
    if (_currentBike) Engine::Object::Destroy(Engine::Ref<Engine::Object>(_currentBike.get()));
    // Emptied at once, so nothing reached from here on can pick up the node that is being
    // destroyed.
    _currentBike = {};
    const Engine::Ref<BikeMenu> self(this);
    const Engine::Ref<Engine::Transform> pointRef(point);
    Engine::SceneNode& node = Engine::SceneNode::Create("CurrentBike");
    const Engine::Ref<Engine::SceneNode> nodeRef(&node);
    Utils::TransformUtils::ResetPRS(node.transform(), point);
    // Stored before the build, so a nested call during it finds this node and replaces it instead
    // of leaving a second bike behind.
    _currentBike = nodeRef;
    // Built for display: the physics steps stay off, so nothing falls from the turntable.
    BikeConstructor& constructor = node.AddComponent<BikeConstructor>();
    // Has to be set before Reconstruct, which does the building.
    constructor.initPhysics = false;
    // The local pointer keeps the data alive through Reconstruct, which takes it by reference,
    // even if _bikeData is replaced meanwhile.
    const std::shared_ptr<BikeData> data = _bikeData;
    if (data) constructor.Reconstruct(*data);
    // The build runs game code that may destroy any of them.
    if (!self || !nodeRef || !pointRef) return;
    // Runs after the build so that the nodes it created get the point's layer too.
    Utils::SceneNodeUtils::SetLayerInHierarchy(*nodeRef, pointRef->sceneNode().layer());
    ResetBikePlacement();
    if (!self) return;
    // Raised last, so listeners see the finished, placed model; the early returns above raise
    // nothing.
    bikeChanged.Invoke();
}

// A new positionMode shows only after this runs again, directly or through a rebuild. Without a
// model it does nothing.
void BikeMenu::ResetBikePlacement() {
    Engine::SceneNode* model = _currentBike.get();
    if (model == nullptr) return;
    switch (positionMode) {
        case BikePositionMode::Wheels:
            BikeUtils::ResetBikeLocalPositionByWheels(model->transform());
            break;
        case BikePositionMode::Engine:
            BikeUtils::ResetBikeLocalPositionByEngine(model->transform());
            break;
    }
}

void BikeMenu::SaveCurrentBike() {
    if (ProfileBike* profileBike = AppModules::GetInstance<ProfileBike>()) profileBike->SaveCurrentBike();
}

std::shared_ptr<BikeData> ProfileCurrentBike() {
    const ProfileBike* profileBike = AppModules::GetInstance<ProfileBike>();
    return profileBike != nullptr ? profileBike->currentBikeData : nullptr;
}

// An existing menu has priority: if its bike lacks the part, the answer is null and the profile's
// bike is not consulted.
std::shared_ptr<BikePartData> SelectedBikePart(const BikePartType* type) {
    if (type == nullptr) return nullptr;
    if (const BikeMenu* menu = BikeMenu::instance()) {
        const std::shared_ptr<BikeData>& data = menu->bikeData();
        return data ? data->GetPart(type) : nullptr;
    }
    const std::shared_ptr<BikeData> current = ProfileCurrentBike();
    return current ? current->GetPart(type) : nullptr;
}

void BikePartPageContainer::UpdatePages(int32_t partsPerPage) {
    if (partsPerPage < 1) {
        Engine::Log::Warning(Engine::Format("Parts per page {0}, using 1", partsPerPage));
        partsPerPage = 1;
    }
    const size_t perPage = static_cast<size_t>(partsPerPage);
    // Rounds up: 7 parts at 3 per page give (7 + 2) / 3 = 3 pages, 6 parts give 2, and no parts
    // give none.
    const size_t pageCount = (bikeParts.size() + perPage - 1) / perPage;
    // Pages are dropped or added at the end only, so the remaining page objects keep their
    // identity across updates.
    if (pageMenuItems.size() > pageCount) pageMenuItems.resize(pageCount);
    while (pageMenuItems.size() < pageCount) pageMenuItems.push_back(std::make_shared<BikePartPageMenuItem>());
    for (size_t i = 0; i < pageCount; ++i) {
        BikePartPageMenuItem& page = *pageMenuItems[i];
        page.pageNumber = static_cast<int32_t>(i + 1);
        // Every page is filled afresh; assigning over the old entries keeps an unchanged page
        // free of reference-count traffic.
        const auto first = bikeParts.begin() + static_cast<std::ptrdiff_t>(i * perPage);
        // The last page may be short: with 7 parts at 3 per page, page 3 runs from index 6 to
        // min(7, 9) = 7.
        const auto last =
            bikeParts.begin() + static_cast<std::ptrdiff_t>(std::min(bikeParts.size(), (i + 1) * perPage));
        page.bikeParts.assign(first, last);
    }
}

// Matches by address, not by content, against the pages as the last UpdatePages left them.
std::shared_ptr<BikePartPageMenuItem> BikePartPageContainer::PageOf(const BikePartData* part) const {
    if (part == nullptr) return nullptr;
    for (const std::shared_ptr<BikePartPageMenuItem>& page : pageMenuItems) {
        for (const std::shared_ptr<BikePartData>& held : page->bikeParts) {
            if (held.get() == part) return page;
        }
    }
    return nullptr;
}

// Creates one entry for each part type in the database and sets the page size. The containers stay
// unfilled until UpdateParts runs.
void ProfileBikePartsMenu::Awake() {
    _items.clear();
    for (const Engine::Ref<BikePartType>& type : DB::DBList::GetItems<BikePartType>()) {
        if (!type) continue;
        auto item = std::make_shared<BikePartTypeMenuItem>();
        item->partType = type;
        _items.push_back(std::move(item));
    }
    UpdateElementCount();
}

void ProfileBikePartsMenu::OnEnable() {
    ProfileBike::partsChanged.Add(this, &ProfileBikePartsMenu::UpdateParts);
    Engine::WidgetRoot::onScreenResize.Add(this, &ProfileBikePartsMenu::OnScreenResize);
}

void ProfileBikePartsMenu::OnDisable() {
    ProfileBike::partsChanged.Remove(this, &ProfileBikePartsMenu::UpdateParts);
    Engine::WidgetRoot::onScreenResize.Remove(this, &ProfileBikePartsMenu::OnScreenResize);
}

std::shared_ptr<BikePartTypeMenuItem> ProfileBikePartsMenu::GetMenuItem(const BikePartType* partType) const {
    for (const std::shared_ptr<BikePartTypeMenuItem>& item : _items) {
        if (item->partType.get() == partType && partType != nullptr) return item;
    }
    return nullptr;
}

void ProfileBikePartsMenu::UpdateParts() {
    // A static empty list lets the reference below bind without a copy when there is no profile
    // bike.
    static const std::vector<std::shared_ptr<BikePartData>> kNone;
    const ProfileBike* profileBike = AppModules::GetInstance<ProfileBike>();
    const std::vector<std::shared_ptr<BikePartData>>& parts = profileBike != nullptr ? profileBike->bikeParts() : kNone;
    for (const std::shared_ptr<BikePartTypeMenuItem>& item : _items) {
        BikePartPageContainer& container = *item->pageContainer;
        const BikePartType* type = item->partType.get();
        // Written in place, so an unchanged inventory costs no reference-count traffic.
        size_t count = 0;
        for (const std::shared_ptr<BikePartData>& part : parts) {
            if (!part || part->partType.get() != type) continue;
            if (count < container.bikeParts.size()) {
                container.bikeParts[count] = part;
            } else {
                container.bikeParts.push_back(part);
            }
            ++count;
        }
        // Cuts off leftovers: if 5 parts were held and 3 match now, slots 0 to 2 were overwritten
        // and 3 and 4 go. UpdatePages relies on this length.
        container.bikeParts.resize(count);
        container.UpdatePages(bikePartsPerPage);
    }
    // Raised once, after all types are done, so listeners never see a mix of old and new pages.
    pagesChanged.Invoke();
}

void ProfileBikePartsMenu::UpdateElementCount() {
    // A size of zero or less keeps bikePartsPerPage as it is, and protects the division below.
    if (elementSize <= 0) return;
    const std::vector<Engine::WidgetRoot*>& roots = Engine::WidgetRoot::roots();
    const int32_t width = Engine::Device::screenWidth();
    const int32_t height = Engine::Device::screenHeight();
    // No screen yet (or a minimised one) gives scale 1, never an infinite one.
    float scale = 1.0f;
    if (!roots.empty() && roots.front() != nullptr && height > 0) {
        // Converts device pixels to widget units. An active height of 720 on a 1440 pixel high
        // screen gives 0.5, so a width of 2560 becomes 1280; with deltaScreenSize -80 and
        // elementSize 250, 1200 / 250 = 4.8 gives 4 parts per page.
        scale = static_cast<float>(roots.front()->activeHeight()) / static_cast<float>(height);
    }
    const float scaledWidth = scale * static_cast<float>(width) + static_cast<float>(deltaScreenSize);
    const float perPage = std::floor(scaledWidth / static_cast<float>(elementSize));
    // At least one part per page, even on a very narrow screen; the upper bound keeps the cast
    // within int32_t.
    bikePartsPerPage = perPage >= 1.0f ? static_cast<int32_t>(std::min(perPage, 1.0e9f)) : 1;
    Engine::Log::Info(Engine::Format("Scale: {0}; Width: {1}; Scaled width: {2}", scale, width, scaledWidth));
}

void ProfileBikePartsMenu::OnScreenResize() {
    const int32_t before = bikePartsPerPage;
    UpdateElementCount();
    // Pages are cut again, and pagesChanged raised, only when the resize alters the count.
    if (bikePartsPerPage != before) UpdateParts();
}

void BikeMenu::DescribeType(Reflect::Module& module) {
    using T = BikeMenu;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.BikeMenu")
        .Base<Engine::Behaviour>()
        .Field("positionMode", &T::positionMode)
        .Field("bikePoint", &T::bikePoint)
        .Event("bikeChanged", &T::bikeChanged)
        .Property(
            "instance", +[]() -> Engine::Ref<T> { return Engine::Ref<T>(T::instance()); })
        .Property("bikeData", &T::bikeData, &T::set_bikeData)
        .Property("showFullStats", &T::showFullStats, &T::set_showFullStats)
        .Property("currentBike", &T::currentBike)
        .Method("ResetBikeData", &T::ResetBikeData)
        .Method("RecreateCurrentBike", &T::RecreateCurrentBike)
        .Method("ResetBikePlacement", &T::ResetBikePlacement)
        .Method("SaveCurrentBike", &T::SaveCurrentBike);
    module.Enum<BikePositionMode>("Corvel.Brolt.BikeMenu+BikePositionMode")
        .Value("Wheels", BikePositionMode::Wheels)
        .Value("Engine", BikePositionMode::Engine);
}

void ProfileBikePartsMenu::DescribeType(Reflect::Module& module) {
    using T = ProfileBikePartsMenu;
    // A bikePartsPerPage written through this field lasts until UpdateElementCount next runs with
    // a positive elementSize.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.ProfileBikePartsMenu")
        .Base<Engine::Behaviour>()
        .Field("bikePartsPerPage", &T::bikePartsPerPage)
        .Field("elementSize", &T::elementSize)
        .Field("deltaScreenSize", &T::deltaScreenSize)
        .Event("pagesChanged", &T::pagesChanged)
        .Method("UpdateParts", &T::UpdateParts)
        .Method("UpdateElementCount", &T::UpdateElementCount);
}

}  // namespace Corvel::Brolt
