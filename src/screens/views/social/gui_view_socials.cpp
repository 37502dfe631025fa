/*
 * Answers the platform lists from one memo table shared by the views of this class. The first read
 * filters the item database, and later reads get a copy of the stored list until ResetState
 * empties the table.
 */
#include "screens/views/social/gui_view_socials.h"

#include "app/db/app/implementation_info.h"
#include "app/db/db_item.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/cached_queries.h"
#include "social/platforms/game_social_platform_info.h"

namespace Corvel::Brolt {

namespace {

using PlatformList = std::vector<Engine::Ref<GameSocialPlatformInfo>>;

// Built at the first call and kept for the rest of the run.
CachedQueries& Queries() {
    static CachedQueries queries;
    return queries;
}

PlatformList SupportedPlatforms() {
    PlatformList supported;
    for (const Engine::Ref<GameSocialPlatformInfo>& item : DB::DBList::GetItems<GameSocialPlatformInfo>()) {
        if (item && DB::App::ImplementationUtils::HasSupportedImplementation(item.get())) supported.push_back(item);
    }
    return supported;
}

PlatformList MenuPlatforms() {
    PlatformList shown;
    for (const Engine::Ref<GameSocialPlatformInfo>& item : SupportedPlatforms()) {
        // No null test is needed, since SupportedPlatforms has already dropped empty handles.
        if (item->showInMenu) shown.push_back(item);
    }
    return shown;
}

}  // namespace

// The function's address tells this entry from the menu list's, as both use the same key text.
PlatformList GUIViewSocials::platforms() const { return Queries().Query(&SupportedPlatforms); }

PlatformList GUIViewSocials::menuPlatforms() const { return Queries().Query(&MenuPlatforms); }

void GUIViewSocials::ResetState() { Queries().Clear(); }

void GUIViewSocials::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewSocials;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewSocials")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("platforms", &T::platforms)
        .Property("hasPlatforms", &T::hasPlatforms)
        .Property("menuPlatforms", &T::menuPlatforms);
}

}  // namespace Corvel::Brolt
