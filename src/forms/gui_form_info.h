#pragma once

#include "app/db/db_item.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms {

// Identifies a layer; the key of the form manager's layer registry (by identity).
class IGUIFormLayerInfo : public virtual DB::IDBItem {};

// One item per layer.
class GUILayerInfo : public DB::DBItem, public virtual IGUIFormLayerInfo {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// A form as the layers see it: its data item, whether its template is pooled and the
// layer it opens into (none for forms outside the layers).
class IGUIFormInfo : public virtual DB::IDBItem {
public:
    virtual bool pool() const = 0;
    virtual Engine::Ref<IGUIFormLayerInfo> layer() const = 0;
};

class BaseGUIFormInfo : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// The usual form info; the form's template is the item's sub-asset.
class GUIFormInfo : public BaseGUIFormInfo, public virtual IGUIFormInfo {
public:
    bool pool_ = true;
    Engine::Ref<GUILayerInfo> layer_;

    bool pool() const override { return pool_; }
    Engine::Ref<IGUIFormLayerInfo> layer() const override { return layer_; }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Forms
