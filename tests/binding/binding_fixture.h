#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "binding/data_receiver.h"
#include "binding/data_source.h"
#include "binding/data_translator.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"

namespace BindingTest {

// A source holding one number, switchable off.
class TestSource : public Corvel::Binding::DataSource {
public:
    int value = 0;
    bool enabled = true;

    bool sourceEnabled() const override { return enabled; }
    void Set(int v) {
        value = v;
        MarkAsChanged();
    }
};

// A receiver whose sources, Init result and update are set by the test; each update
// writes its label into the trace.
class TestReceiver : public Corvel::Binding::DataReceiver {
public:
    std::vector<Engine::Object*> sources;
    std::vector<std::string>* trace = nullptr;
    std::string label = "R";
    std::function<void(TestReceiver&)> onUpdate;
    bool initResult = true;
    bool updatesDisabled = false;
    int updates = 0;
    int inits = 0;

    bool canUpdateDisabled() const override { return updatesDisabled; }

protected:
    bool Init() override {
        ++inits;
        return initResult;
    }
    void GetDataSources(IDataSourceApplier& applier) override {
        for (Engine::Object* source : sources) applier.ApplyDataSource(source);
    }
    void OnUpdateReceiver() override {
        ++updates;
        if (trace != nullptr) trace->push_back(label);
        if (onUpdate) onUpdate(*this);
    }
};

// A translator that doubles the sum of its sources' numbers.
class DoublingTranslator : public Corvel::Binding::DataTranslator {
public:
    std::vector<TestSource*> sources;
    int value = 0;
    int clears = 0;
    bool throwNext = false;
    bool notifyInsidePrepare = false;

protected:
    void GetDataSources(IDataSourceApplier& applier) override {
        for (TestSource* source : sources) applier.ApplyDataSource(source);
    }
    void PrepareData(bool& changed) override {
        if (throwNext) {
            throwNext = false;
            throw std::runtime_error("broken source");
        }
        int sum = 0;
        for (TestSource* source : sources) sum += source->value;
        if (notifyInsidePrepare) OnDataChanged();
        if (sum * 2 != value) {
            value = sum * 2;
            changed = true;
        }
    }
    void ClearData() override { ++clears; }
};

// A node that stays inactive until the test has configured what it added.
inline Engine::SceneNode& PendingNode(const std::string& name = "Pending") {
    Engine::SceneNode& node = Engine::SceneNode::Create(name);
    node.SetActive(false);
    return node;
}

}  // namespace BindingTest
