#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "binding/call_watch.h"
#include "binding/data_event_receivers.h"
#include "binding/i_data_receiver.h"
#include "binding/i_data_source.h"
#include "binding/i_editor_script.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/lang/event.h"

namespace Engine {
class Any;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Binding {

// A component that reads values from sources and applies them. It finds its sources
// itself: the first time it is enabled it initializes (Init), reports the objects it
// reads from (GetDataSources), keeps those that are sources and joins their lists. From
// then on each pass of a source updates it while it is active and enabled, and enabling
// it again updates it at once, so what it shows is current whenever it is shown.
//
// A failed Init is final (only ForceInit retries): the receiver stays unsubscribed and
// is never updated. Disabling keeps the subscriptions; destruction leaves every list.
class DataReceiver : public Engine::Behaviour, public IDataReceiver, public IEditorScript {
public:
    // Set from scene data.
    int32_t priority_ = 0;

    class IDataSourceApplier {
    public:
        virtual ~IDataSourceApplier() = default;
        // Keeps `dataSource` when it is a live source; anything else, none included, is ignored.
        virtual void ApplyDataSource(const Engine::Any& dataSource) = 0;
        virtual void ApplyDataSource(Engine::Object* dataSource) = 0;
    };

    // Collects sources without repeats, in the order they were first reported.
    class InternalDataSourceApplier final : public IDataSourceApplier {
    public:
        void ApplyDataSource(const Engine::Any& dataSource) override;
        void ApplyDataSource(Engine::Object* dataSource) override;
        // Stores the collected sources, in order, into a new array in `array`.
        void ApplyResultToArray(std::optional<std::vector<Engine::Ref<IDataSource>>>& array) const;
        void Clear() { _list.clear(); }

    private:
        void Add(const Engine::Ref<IDataSource>& source);

        // A receiver reports a handful of sources, so a scan beats hashing.
        std::vector<Engine::Ref<IDataSource>> _list;
    };

    // One process-wide stack of appliers, so collecting sources allocates only the result.
    class InternalDataSourceApplierPool {
    public:
        InternalDataSourceApplierPool() = delete;
        static std::shared_ptr<InternalDataSourceApplier> Get();
        // Clears the applier and keeps it for the next Get.
        static void Release(const std::shared_ptr<InternalDataSourceApplier>& applier);
    };

    // A list that holds a record of this receiver, once per record, and where the record was
    // last found in it.
    struct PassMembership {
        DataEventReceivers* list = nullptr;
        size_t hint = 0;
    };

    ~DataReceiver() override;

    int32_t priority() const final { return priority_; }
    // Initialized, active and enabled; read inline, as a pass asks it of every receiver.
    bool receiverEnabled() const final { return _initialized && enabled() && sceneNode().activeInHierarchy(); }
    // Runs OnUpdateReceiver when every source is enabled (or the receiver updates
    // without them), then raises receiverUpdated, unless the update destroyed the receiver.
    void UpdateReceiver() final;
    // Final: a list runs a DataReceiver from the record it keeps of it, never through this,
    // so a subclass that updates on other terms says so by updatedWhileInactive.
    void UpdateIfEnabled() final;
    bool isEnabledInEditor() const override { return false; }

    // Whether the receiver is updated even while a source reports no valid value.
    virtual bool canUpdateDisabled() const { return false; }
    // Whether passes update it, once initialized, while it is disabled or its node is
    // inactive (a receiver that switches its own node must see the flag turn back on).
    virtual bool updatedWhileInactive() const { return false; }
    // False until the sources are collected; then whether every one offers a value.
    bool allSourcesEnabled() const {
        // Set only while the list holds exactly that one source.
        if (_soleSource.IsAssigned()) {
            const IDataSource* live = _soleSource.get();
            return live != nullptr && live->sourceEnabled();
        }
        if (!_dataSources.has_value()) return false;
        for (const auto& source : *_dataSources) {
            const IDataSource* live = source.get();
            if (live == nullptr || !live->sourceEnabled()) return false;
        }
        return true;
    }
    bool initialized() const { return _initialized; }
    bool isEditorMode() const;
    // The collected sources; none before collection and after clearing.
    const std::optional<std::vector<Engine::Ref<IDataSource>>>& dataSources() const { return _dataSources; }

    // Initializes again (subscribing anew), then updates when enabled.
    void ForceInit();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    DataReceiver() = default;

    // Binds what the receiver needs; false leaves it inert.
    virtual bool Init() { return true; }
    // Reports each object the receiver reads from: the target of each property reference
    // it reads (none for a static property) and any component it reads directly.
    virtual void GetDataSources(IDataSourceApplier& applier) = 0;
    // Reads the sources and applies the result.
    virtual void OnUpdateReceiver() = 0;

    // The component's enable, disable and destroy hooks; overrides call the base first.
    virtual void HandleEnabled();
    virtual void HandleDisabled() {}
    virtual void HandleDestroyed();

    // The steps of UpdateReceiver with `update` run in place of OnUpdateReceiver: for a
    // receiver whose update is known where its pass entry is compiled, so that the pass
    // calls it directly.
    template <typename Update>
    void UpdateReceiverWith(Update&& update) {
        if (!canUpdateDisabled() && !allSourcesEnabled()) return;
        CallWatch watch(_updating);
        update();
        if (watch.destroyed()) return;
        receiverUpdated.Invoke();
    }

    // For a link, or a receiver whose update a record can run (a flag, a label, an item
    // model): fills `pass` (its bound read, and write where it has one, and the copy that
    // runs them; the copy stays null when the bindings have no direct form) and answers
    // true, so that the lists holding it run it from their records and it keeps those
    // records current. The others answer false and are run by their records through
    // UpdateReceiver.
    virtual bool BindLinkPass(LinkPass& pass) {
        (void)pass;
        return false;
    }

    // Tells every list holding a record of this receiver to rewrite it: for a receiver whose
    // record keeps some of its state (a flag receiver's last flag), after that state changed.
    void RefreshPassRecords();
    // Leaves every list it joined and subscribes anew to what GetDataSources reports.
    void UpdateDataSourceList();
    void ClearDataSourceList();

    void OnEnable() final {
        _passEnabled = true;
        RefreshPassRecords();
        HandleEnabled();
    }
    void OnDisable() final {
        _passEnabled = false;
        RefreshPassRecords();
        HandleDisabled();
    }
    void OnDestroy() final {
        _passDestroyed = true;
        RefreshPassRecords();
        HandleDestroyed();
    }

private:
    friend class DataEventReceivers;

    // Init once, with the error for a failure; answers nothing, sets _initialized.
    void Initialize();
    // Whether the records of this receiver let a pass update it.
    bool passEnabled() const { return _initialized && !_passDestroyed && (_passEnabled || updatedWhileInactive()); }

    // What a pass touches comes first, together.
    // The updates running on this receiver, told when it is destroyed inside one.
    CallWatch* _updating = nullptr;
    bool _initialized = false;
    bool _hasInitialization = false;
    // A copy of the only collected source, when there is exactly one (most receivers): a
    // pass checks it here, without reaching into the list or its storage.
    Engine::Ref<IDataSource> _soleSource;
    std::optional<std::vector<Engine::Ref<IDataSource>>> _dataSources;
    // Between OnEnable and OnDisable: what the records count as enabled (see passEnabled).
    bool _passEnabled = false;
    // From OnDestroy on: no pass updates it any more.
    bool _passDestroyed = false;
    std::vector<PassMembership> _passLists;

    // Tells the lists holding a record of this receiver whether receiverUpdated has handlers,
    // so that a pass raises it without reading the receiver when nobody listens.
    static void ReceiverUpdatedChanged(void* receiver) noexcept;

public:
    // Raised after each update that ran. Subscribed on the main thread, as the receiver lives
    // there: its lists hear of every change to its handlers.
    Engine::WatchedEvent<> receiverUpdated{&DataReceiver::ReceiverUpdatedChanged, this};
};

}  // namespace Corvel::Binding
