/*
 * Describes which platforms an item applies to and which replacement items stand in for it. An
 * ImplementationInfo points at its target and holds a list of platform settings, each referring to
 * a platform item through a DBItemReference. ImplementationUtils answers questions about an item's
 * replacements with static methods, backed by two maps keyed by item address and a generation
 * count.
 */
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "app/db/db_item.h"
#include "engine/device/device_info.h"

namespace Corvel::DB::App {

// A platform filter item.
class BaseAppPlatformInfo : public DBItem {
public:
    // Both arguments are bools, and ImplementationPlatformSettings declares its flags the other
    // way round, runtime before editor, so a swapped call still compiles.
    virtual bool IsEnabled(bool editor, bool runtime) const = 0;
    static void DescribeType(Engine::Reflect::Module& module);
};

class AppPlatformInfo : public BaseAppPlatformInfo {
public:
    bool enabled = false;
    int32_t priority = 0;
    // Empty means every platform.
    std::vector<Engine::RuntimePlatform> runtimePlatforms;

    bool BuildSupported() const;
    bool Supported() const { return BuildSupported(); }
    // The editor flag is not consulted at run time.
    bool IsEnabled(bool editor, bool runtime) const override {
        (void)editor;
        // With runtime false the answer is false and BuildSupported() is not called;
        // IsEnabled(false, true) gives whatever BuildSupported() gives.
        return runtime && BuildSupported();
    }
    bool EditorSupported() const { return false; }

    static void DescribeType(Engine::Reflect::Module& module);
};

struct ImplementationPlatformSettings {
    DBItemReference platformInfo;
    bool runtime = true;
    bool editor = true;

    static void DescribeType(Engine::Reflect::Module& module);
};

struct ImplementationAppPlatforms {
    // Empty means every platform.
    std::vector<ImplementationPlatformSettings> platformSettings;

    // Not const: resolving a DBItemReference writes its _cacheItem, which a const method could not
    // do to its own entries.
    bool Supported();
    static void DescribeType(Engine::Reflect::Module& module);
};

class IAppPlatformable {
public:
    virtual ~IAppPlatformable() = default;
    virtual ImplementationAppPlatforms& platforms() = 0;
};

class IAppPlatformableUtils {
public:
    IAppPlatformableUtils() = delete;
    static bool Supported(IAppPlatformable& item) { return item.platforms().Supported(); }
};

// Replaces its target item on the platforms it names; carries its own sub-assets.
class ImplementationInfo : public DBItem, public virtual IAppPlatformable {
public:
    DBItemReference target;
    int32_t priority = 0;  // lower is preferred
    ImplementationAppPlatforms appPlatforms;

    ImplementationAppPlatforms& platforms() override { return appPlatforms; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// The implementation items of an item, computed once per item for the run.
class ImplementationUtils {
public:
    using List = std::vector<Engine::Ref<ImplementationInfo>>;

    ImplementationUtils() = delete;

    static const List& GetImplementationsArray(const IDBItem* item);
    static bool HasImplementations(const IDBItem* item) { return !GetImplementationsArray(item).empty(); }
    static const List& GetSupportedImplementationsArray(const IDBItem* item);
    static bool HasSupportedImplementation(const IDBItem* item) {
        return !GetSupportedImplementationsArray(item).empty();
    }
    static Engine::Ref<ImplementationInfo> GetSupportedImplementation(const IDBItem* item);
    static Engine::Ref<IDBItem> GetSupportedImplementationOrSelf(const Engine::Ref<IDBItem>& item);
    static bool Implemented(const IDBItem* item) {
        // An item without implementations counts as implemented, since nothing has to replace it.
        // With two implementations and neither supported, the result is false.
        return HasImplementations(item) ? HasSupportedImplementation(item) : true;
    }

private:
    static void CheckGeneration();

    static inline uint64_t generation_ = 0;
    // The keys are bare addresses and do not keep their items alive. After a registry clear an
    // address may belong to another item, so entries must not outlive their generation.
    static inline std::unordered_map<const IDBItem*, List> _implementations;
    static inline std::unordered_map<const IDBItem*, List> _supported;
};

}  // namespace Corvel::DB::App
