#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "binding/data_receiver.h"
#include "binding/data_source.h"
#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "forms/gui_form_info.h"

namespace FormsTests {

// A source with a few bindable properties; `enabledSource` is what it reports.
class BindModel : public Corvel::Binding::DataSource {
public:
    Engine::Any payload_;
    Engine::Any other_;
    Engine::Ref<Corvel::Forms::GUIFormInfo> form_;
    bool enabledSource = true;

    bool sourceEnabled() const override { return enabledSource; }
    Engine::Any payload() const { return payload_; }
    Engine::Any other() const { return other_; }
    Engine::Ref<Corvel::Forms::GUIFormInfo> form() const { return form_; }
    Engine::Ref<Engine::Transform> point() const { return pointNode; }
    Engine::Ref<Engine::Transform> pointNode;
    Engine::Ref<Corvel::DB::IDBItem> item() const { return item_; }
    Engine::Ref<Corvel::DB::IDBItem> item_;

    void Set(Engine::Any value) {
        payload_ = std::move(value);
        MarkAsChanged();
    }
};

// What message references call; each call goes into the journal ("ping <node name>", …).
class MessageTarget : public Engine::Behaviour {
public:
    void Ping();
    void Pong();
    void Pair(const Engine::Any& a, const Engine::Any& b);
    void Tagged(const std::string& tag);
};

// Notes, at each update, whether its source offered a value ("value") or not ("default").
class NoteReceiver : public Corvel::Binding::DataReceiver {
public:
    Engine::Ref<Engine::Object> source;
    std::vector<std::string> notes;

    bool canUpdateDisabled() const override { return true; }

protected:
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(source.get()); }
    void OnUpdateReceiver() override { notes.push_back(allSourcesEnabled() ? "value" : "default"); }
};

void RegisterBindingTestTypes();

Corvel::Delegates::PropertyDelegate Bind(Engine::Object& target, std::string property);
Corvel::Delegates::MessageDelegate Call(Engine::Object& target, std::string method, int32_t args = 0);

}  // namespace FormsTests
