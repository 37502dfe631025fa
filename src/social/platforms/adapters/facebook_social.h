#pragma once

#include <string>

#include "social/platforms/social_base.h"
#include "social/platforms/social_component.h"

namespace Corvel::Social::Facebook {

// The social network's adapter has no behaviour: it never initialises, so an item offering
// it holds every start-up wait for its full length.
class FacebookSocial : public SocialBase {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

class FacebookFriends : public SocialFirends {
public:
    std::string appLinkUrl;

    void InviteFriends() override {}

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Social::Facebook
