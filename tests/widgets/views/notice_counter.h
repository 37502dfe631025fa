#pragma once

#include <cstdint>

#include "binding/data_receiver.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"

namespace GameViewTestSupport {

// A receiver that counts every notification of its source, shown or not.
class NoticeCounter : public Corvel::Binding::DataReceiver {
public:
    Engine::Ref<Engine::Object> source;
    int32_t updates = 0;
    bool canUpdateDisabled() const override { return true; }

    // A counter on a node of its own, bound to `source`, at 0.
    static NoticeCounter& Watch(Engine::Object& source) {
        auto& counter = Engine::SceneNode::Create("NoticeCounter").AddComponent<NoticeCounter>();
        counter.source = Engine::Ref<Engine::Object>(&source);
        counter.UpdateDataSourceList();
        counter.updates = 0;
        return counter;
    }

protected:
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(source.get()); }
    void OnUpdateReceiver() override { ++updates; }
};

}  // namespace GameViewTestSupport
