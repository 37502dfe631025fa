#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "forms/extended/gui_back_component.h"
#include "forms/gui_default_layer.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_form_relation_manager.h"
#include "forms/gui_view.h"
#include "forms/layer_event_handlers.h"
#include "support/item_data_test.h"

namespace FormsTests {

namespace Forms = Corvel::Forms;
using Engine::Ref;

// What the test components and handlers did, in order, for the test to read.
std::vector<std::string>& Journal();

// A view that writes its show, hide and arguments into the journal, and keeps a value
// that it saves and loads.
class TestView : public Forms::GUIView, public Forms::IGUIViewParamsHandler, public Forms::IGUIViewSavable {
public:
    std::string value;
    Forms::GUIFormArgArrayPtr lastParams;
    int32_t paramsCalls = 0;

    void OnParams(const Forms::GUIFormArgArrayPtr& argArray) override;
    void OnLoadData(const Corvel::Json::HashPtr& data) override;
    void OnSaveData(const Corvel::Json::HashPtr& data) override;

protected:
    void OnShow() override;
    void OnHide() override;
    void OnRefresh() override;
};

// A back handler that notes "back <node name>"; Ping notes "ping <node name>".
class TestBackHandler : public Engine::Behaviour, public Corvel::Extended::IBackButtonHandler {
public:
    void Back() override;
    void Ping();
};

// A form info that wants other forms open.
class RelatedFormInfo : public Forms::GUIFormInfo, public Forms::IGUIRelations {
public:
    std::vector<Ref<Forms::GUIFormInfo>> related;
    std::vector<Ref<Forms::IGUIFormInfo>> relations() const override {
        return std::vector<Ref<Forms::IGUIFormInfo>>(related.begin(), related.end());
    }
};

// A second savable view class, so two views of one name save apart.
class OtherView : public TestView {};

// An appearance whose readiness the test sets; shows and hides leave it as it is.
class TestAppearance : public Engine::Behaviour, public Forms::IFormAppearance {
public:
    bool ready = true;

    Engine::SceneNode& sceneNode() const override { return Engine::Behaviour::sceneNode(); }
    bool isReady() const override { return ready; }
    void Show(bool immediate) override;
    void Hide(bool immediate) override;
};

// Implements every handler interface and writes each call into the journal as
// "<kind> <form name>[ <record state>]".
class RecordingHandler : public Forms::Events::ILayerFormBeforeOpenHandler,
                         public Forms::Events::ILayerFormBeforeCloseHandler,
                         public Forms::Events::ILayerFormStateChangeHandler,
                         public Forms::Events::ILayerFormCreateHandler,
                         public Forms::Events::ILayerFormDestroyHandler,
                         public Forms::Events::ILayerFormBeforeShow,
                         public Forms::Events::ILayerFormAfterShow,
                         public Forms::Events::ILayerFormBeforeHide,
                         public Forms::Events::ILayerFormAfterHide,
                         public Forms::Events::ILayerFormEnqueueHandler,
                         public Forms::Events::ILayerFormDequeueHandler {
public:
    void OnBeforeFormOpen(const Forms::OpenGUIFormParams&, const Forms::GUIFormRecordPtr& record) override;
    void OnBeforeCloseOpen(const Forms::CloseGUIFormParams&, const Forms::GUIFormRecordPtr& record) override;
    void OnLayerFormStateChanged(const Forms::GUIFormRecordPtr& record) override;
    void OnAfterFormCreated(const Forms::GUIFormRecordPtr& record) override;
    void OnBeforeFormDestroyed(const Forms::GUIFormRecordPtr& record) override;
    void OnBeforeFormShow(const Forms::GUIFormRecordPtr& record) override;
    void OnAfterFormShow(const Forms::GUIFormRecordPtr& record) override;
    void OnBeforeFormHide(const Forms::GUIFormRecordPtr& record) override;
    void OnAfterFormHide(const Forms::GUIFormRecordPtr& record) override;
    void OnEnqueueForm(const Forms::GUIFormRecordPtr& record) override;
    void OnDequeueForm(const Forms::GUIFormRecordPtr& record) override;

private:
    static void Note(const char* kind, const Forms::GUIFormRecordPtr& record, bool withState = false);
};

const char* StateName(Forms::GUILayerFormState state);

// Items: the layer "Items/Layer"; forms "Items/Page" (template: a form with views A and B
// and an appearance), "Items/Plain" (no appearance), "Items/Loose" (not pooled, no
// appearance) and "Items/Missing" (no template), all in that layer. A second layer
// "Items/Popups" with "PopA" and "PopB" (an appearance, and a back handler on a child),
// "PopBare" (no handler), and the related-form infos "WantsA" and "WantsAB" of "Layer".
// "Items/Nowhere" is a layer no test registers, with the form "Lost".
class FormsFixture : public TestSupport::ItemDataTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a fixture's own items before the item list is read, and returns their entries
    // of the list, each after a comma.
    virtual std::string WriteExtraItems() { return ""; }
    // A default layer on a new node named "Layer" for the layer item.
    Forms::GUIDefaultLayer& MakeLayer(bool loadTemplateImmediate);
    // A layer of type L on a new node, for the named layer item, optionally under `parent`.
    template <typename L>
    L& MakeLayerOf(const std::string& layerName, Engine::Transform* parent = nullptr) {
        auto& node = Engine::SceneNode::Create(layerName);
        if (parent != nullptr) node.transform().SetParent(parent, false);
        auto& layer = node.AddComponent<L>();
        layer.layerReference =
            Corvel::DB::DBItemReference::Create(Corvel::DB::DBList::GetItem<Forms::GUILayerInfo>(layerName).get());
        return layer;
    }
    Ref<Forms::IGUIFormInfo> Info(const std::string& name) const;
    // The recording handler, registered on the layer.
    std::shared_ptr<RecordingHandler> Watch(Forms::GUIBaseLayer& layer);
    // Opens and notes each answer in the journal as "open <name> <code>[ form]".
    void Open(Forms::IGUILayer& layer, const std::string& name, bool immediate = false,
              Forms::GUIFormArgArrayPtr args = {});
    void Close(Forms::IGUILayer& layer, int32_t id, const std::string& tag = "close");
    // The entries of the journal that start with `prefix`.
    std::vector<std::string> Journaled(const std::string& prefix = "") const;

    Ref<Forms::GUILayerInfo> layerInfo_;
};

}  // namespace FormsTests
