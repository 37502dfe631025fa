#pragma once

#include "app/db/db_item.h"

namespace Corvel::DB {

// One language of the text tables, named after the platform's system-language name
// ("English", "Russian"); its texts are the JSON object of its "Text" sub-asset.
class LanguageInfo : public DBItem {
public:
    // A disabled language is treated as absent.
    bool enabled = true;
    // Written right to left; screens read it.
    bool isRtl = false;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::DB
