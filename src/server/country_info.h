#pragma once

#include <string>

#include "app/db/db_item.h"
#include "engine/core/ref.h"

namespace Engine {
class Texture2D;
}  // namespace Engine

namespace Corvel::Brolt {

// The data item of one country; its name is the country code ("XX" stands for an unknown
// country). Its flag is the texture sub-asset "Flag".
class CountryInfo : public DB::DBItem {
public:
    std::string title;
    std::string continent;

    // None when the item has no flag.
    Engine::Ref<Engine::Texture2D> GetFlag() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
