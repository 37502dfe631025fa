#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/db/db_item.h"
#include "binding/i_item_model.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "engine/lang/time_span.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// A view showing one item, and a data source for what is bound to it. Every write of the
// item, also of an equal one or of none, runs OnUpdateItem (or OnClear when empty), then
// updates the receivers, then raises itemChanged. Derived views override the two hooks.
class GUIItemView : public Forms::Binding::GUIViewDataSource, public Binding::IItemModel {
public:
    Engine::Event<> itemChanged;

    const Engine::Any& item() const override { return _item; }
    void set_item(Engine::Any value) override { SetItem(std::move(value)); }
    void SetItem(Engine::Any value);
    void ClearItem() { SetItem(Engine::Any()); }
    // The item as T: none for a handle or pointer type when empty, NullReferenceException
    // for a value type when empty, InvalidCastException for an item of another type.
    template <typename T>
    T GetItem() const {
        return _item.As<T>();
    }
    // Shown and holding an item.
    bool sourceEnabled() const override { return showed() && !_item.IsNull(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    virtual void OnUpdateItem() {}
    virtual void OnClear() {}
    // A refresh re-runs OnUpdateItem when an item is held; nothing else.
    void OnRefresh() override;

private:
    void UpdateItem();

    Engine::Any _item;
};

// An item view whose item is a data item.
class GUIDBItemView : public GUIItemView {
public:
    Engine::Ref<DB::IDBItem> dbItem() const { return GetItem<Engine::Ref<DB::IDBItem>>(); }
    // None when no item is held.
    std::optional<std::string> itemName() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// An item view whose item is a time span. The totals truncate toward zero and saturate at
// the 32-bit bounds.
class GUIItemViewTimeSpan : public GUIItemView {
public:
    Engine::TimeSpan time() const { return _timeSpan; }
    int32_t seconds() const { return _timeSpan.Seconds(); }
    int32_t minutes() const { return _timeSpan.Minutes(); }
    int32_t hours() const { return _timeSpan.Hours(); }
    int32_t days() const { return _timeSpan.Days(); }
    int32_t totalSeconds() const { return Total(Engine::TimeSpan::TicksPerSecond); }
    int32_t totalMinutes() const { return Total(Engine::TimeSpan::TicksPerMinute); }
    int32_t totalHours() const { return Total(Engine::TimeSpan::TicksPerHour); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateItem() override { _timeSpan = GetItem<Engine::TimeSpan>(); }

private:
    int32_t Total(int64_t ticksPerUnit) const;

    Engine::TimeSpan _timeSpan;
};

}  // namespace Corvel
