/*
 * Registers the two Facebook components with the reflection module, each under its full type name
 * and on top of its base; the friends component adds one field of its own, appLinkUrl.
 */
#include "social/platforms/adapters/facebook_social.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Social::Facebook {

void FacebookSocial::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<FacebookSocial>(module, "Corvel.Social.Facebook.FacebookSocial").Base<SocialBase>();
}

void FacebookFriends::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<FacebookFriends>(module, "Corvel.Social.Facebook.FacebookFriends")
        .Base<SocialFirends>()
        .Field("appLinkUrl", &FacebookFriends::appLinkUrl);
}

}  // namespace Corvel::Social::Facebook
