#pragma once

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The shop item, kind and price views and the case slot and case model views (the shop
// category view registers with the notices, which the facade's focus needs).
void DescribeShopAndCaseViewTypes(Engine::Reflect::Module& brolt);

}  // namespace Corvel::Brolt
