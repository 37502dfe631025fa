#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "forms/gui_default_layer.h"
#include "forms/layer_event_handlers.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Repeats every show, hide and back of the default layers (stack layers included) as
// process-wide events carrying the form's item. While enabled it follows the layers that
// were registered when it was enabled; later ones are not followed.
class GUIEvents : public Engine::Behaviour,
                  public Forms::Events::ILayerFormBeforeShow,
                  public Forms::Events::ILayerFormAfterShow,
                  public Forms::Events::ILayerFormBeforeHide,
                  public Forms::Events::ILayerFormAfterHide,
                  public Forms::Events::ILayerFormDequeueHandler {
public:
    using FormEvent = Engine::Event<Engine::Ref<Forms::IGUIFormInfo>>;

    static inline FormEvent beforeShow;
    static inline FormEvent afterShow;
    static inline FormEvent beforeHide;
    static inline FormEvent afterHide;
    static inline FormEvent beforeBack;

    void OnBeforeFormShow(const Forms::GUIFormRecordPtr& record) override;
    void OnAfterFormShow(const Forms::GUIFormRecordPtr& record) override;
    void OnBeforeFormHide(const Forms::GUIFormRecordPtr& record) override;
    void OnAfterFormHide(const Forms::GUIFormRecordPtr& record) override;
    void OnDequeueForm(const Forms::GUIFormRecordPtr& record) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The layers registered with, and this component as they hold it: a handle that owns
    // nothing, taken back from every layer before the component goes.
    std::vector<Engine::Ref<Forms::GUIDefaultLayer>> _layers;
    std::shared_ptr<Forms::Events::ILayerEventHandler> _self;
};

}  // namespace Corvel::Brolt
