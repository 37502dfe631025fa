#pragma once

#include <memory>
#include <string>

#include "engine/lang/event.h"
#include "forms/views/gui_item_view.h"
#include "server/server_items.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A server record and its removal from its registry: while enabled, the removal of the held
// record (the same object) raises itemRemoved, for screens to hide or close the view.
class GUIItemViewServerItem : public GUIItemView {
public:
    Engine::Event<> itemRemoved;

    // The item boxed as a server record; a view of one kind of record reads its own kind.
    virtual std::shared_ptr<ServerItem> serverItem() const;
    // Empty without a record.
    std::string id() const;
    bool exists() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnItemRemoved(const std::shared_ptr<ServerItem>& removed);
};

}  // namespace Corvel::Brolt
