// Releasing the assets no longer referenced: a mark and sweep over the cache.
//
// Every handle to an asset's objects (the asset, and for a template each of its nodes and
// components) is either one of the store's own, one held in a stored field of a cached
// asset (found by walking those fields through the registry), or held elsewhere. A path
// whose objects have handles held elsewhere is a root; roots and what their stored
// fields reach stay, everything else goes. The walk is spread over frames, one path per
// step within the frame budget; the sweep is the last step.
#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/list_view.h"
#include "engine/reflect/type.h"
#include "engine/resources/resource_store.h"
#include "engine/resources/resource_store_parts.h"

namespace Engine {

namespace {

using Reflect::FieldInfo;
using Reflect::Instance;
using Reflect::Type;

constexpr int kMaxDepth = 64;

class HandleWalk {
public:
    explicit HandleWalk(std::vector<Object*>& found) : found_(found) {}

    void Object_(const Object& object) {
        const TypeIdentity* identity = TypeIdentity::Find(typeid(object));
        const Type* type = identity != nullptr ? static_cast<const Type*>(identity->descriptor) : nullptr;
        if (type == nullptr || !type->IsRegistered()) {
            return;
        }
        Fields(Instance(const_cast<void*>(dynamic_cast<const void*>(&object)), type, true), 0);
    }

private:
    void Value(const Any& value, int depth) {
        if (value.Kind() == AnyKind::Handle) {
            if (Object* target = value.As<Ref<Object>>().object()) {
                found_.push_back(target);
            }
            return;
        }
        const AnyKind kind = value.Kind();
        if (kind != AnyKind::Value && kind != AnyKind::Object && kind != AnyKind::Pointer) {
            return;
        }
        const Instance inner = Instance::Of(value);
        if (inner.IsNull() || !visited_.insert(inner.Pointer()).second) {
            return;
        }
        In(inner, depth + 1);
    }

    void In(const Instance& value, int depth) {
        if (value.IsNull() || depth > kMaxDepth) {
            return;
        }
        const Type* type = value.GetType();
        if (type->List() != nullptr) {
            const Reflect::ListView view(value);
            const Type* element = view.ElementType();
            const bool inPlace =
                element != nullptr && element->IsValueType() && !element->IsPrimitive() && !element->IsEnum();
            for (int32_t i = 0; i < view.Count(); ++i) {
                if (inPlace) {
                    In(view.ItemInstance(i), depth + 1);
                } else {
                    Value(view.Get(i), depth);
                }
            }
            return;
        }
        if (!type->IsPrimitive() && !type->IsEnum()) {
            Fields(value, depth);
        }
    }

    void Fields(const Instance& value, int depth) {
        for (const Type* level = value.GetType(); level != nullptr; level = level->BaseType()) {
            for (const FieldInfo* field : level->DeclaredFields()) {
                if (field->IsStatic() || !field->IsEngineSerialized()) {
                    continue;
                }
                if (field->GetStorage() == FieldInfo::Storage::Value) {
                    In(field->ValueInstance(value), depth + 1);
                } else {
                    Value(field->GetValue(value), depth);
                }
            }
        }
    }

    std::vector<Object*>& found_;
    std::unordered_set<const void*> visited_;
};

// The objects of an asset that handles may name: itself, and a template's nodes and components.
void PartsOf(Object& asset, std::vector<Object*>& parts) {
    parts.push_back(&asset);
    auto* node = dynamic_cast<SceneNode*>(&asset);
    if (node == nullptr) {
        return;
    }
    for (int32_t i = 0; i < node->componentCount(); ++i) {
        parts.push_back(&node->GetComponentAtIndex(i));
    }
    for (int32_t i = 0; i < node->childCount(); ++i) {
        PartsOf(node->GetChildNode(i), parts);
    }
}

}  // namespace

std::shared_ptr<AssetReleaseOperation> ResourceStore::UnloadUnusedAssets() {
    // Released paths are read afresh later; so are the ones found empty.
    ForgetMissingPaths();
    auto release = std::make_unique<Release>();
    release->operation = std::make_shared<AssetReleaseOperation>();
    std::shared_ptr<AssetReleaseOperation> operation = release->operation;
    releases_.push_back(std::move(release));
    return operation;
}

bool ResourceStore::StepRelease(Release& release) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    if (!release.indexed) {
        release.indexed = true;
        for (const auto& [path, entry] : entries_) {
            if (entry->loaded) {
                release.paths.push_back(path);
            }
        }
    }
    // Walk: what each path's stored fields refer to.
    bool first = true;
    while (release.next < release.paths.size() &&
           (first || std::chrono::duration<double>(Clock::now() - start).count() < frameBudget_)) {
        first = false;
        const std::string& path = release.paths[release.next++];
        Entry* entry = Find(path);
        if (entry == nullptr || !entry->loaded) {
            continue;
        }
        std::vector<Object*> parts;
        for (Asset& asset : entry->assets) {
            if (asset.ref) {
                PartsOf(*asset.ref, parts);
            }
        }
        std::vector<Object*> found;
        HandleWalk walk(found);
        for (Object* part : parts) {
            release.owner[part] = path;
            try {
                walk.Object_(*part);
            } catch (const std::exception&) {
                // What is not walked counts as held elsewhere: the path stays.
            }
        }
        for (Object* target : found) {
            ++release.held[target];
        }
        std::vector<const Object*>& edges = release.edges[path];
        edges.insert(edges.end(), found.begin(), found.end());
        release.operation->set_progress(static_cast<float>(release.next) /
                                        static_cast<float>(release.paths.size() + 1));
    }
    if (release.next < release.paths.size()) {
        return false;
    }
    // Mark from the roots, then sweep.
    std::unordered_set<std::string> live;
    std::vector<std::string> stack;
    // Objects are listed afresh: game code may have destroyed some since the walk.
    for (const std::string& path : release.paths) {
        const Entry* entry = Find(path);
        if (entry == nullptr || !entry->loaded) {
            continue;
        }
        std::vector<Object*> parts;
        for (const Asset& asset : entry->assets) {
            if (asset.ref) {
                PartsOf(*asset.ref, parts);
            }
        }
        for (Object* part : parts) {
            int64_t own = 0;  // the store's own handle
            for (const Asset& asset : entry->assets) {
                own += asset.ref.get() == part ? 1 : 0;
            }
            auto held = release.held.find(part);
            const int64_t elsewhere = part->handleCount() - own - (held != release.held.end() ? held->second : 0);
            if (elsewhere > 0 && live.insert(path).second) {
                stack.push_back(path);
            }
        }
    }
    while (!stack.empty()) {
        const std::string path = stack.back();
        stack.pop_back();
        for (const Object* target : release.edges[path]) {
            auto owner = release.owner.find(target);
            if (owner != release.owner.end() && live.insert(owner->second).second) {
                stack.push_back(owner->second);
            }
        }
    }
    int32_t released = 0;
    for (const std::string& path : release.paths) {
        Entry* entry = Find(path);
        if (entry == nullptr || !entry->loaded || live.count(path) != 0) {
            continue;
        }
        std::unique_ptr<Entry> gone = std::move(entries_[path]);
        entries_.erase(path);
        for (Asset& asset : gone->assets) {
            if (asset.owned != nullptr) {
                asset.owned.reset();
            } else if (asset.ref) {
                Object::DestroyImmediate(asset.ref);
            }
        }
        ++released;
    }
    release.operation->released_ = released;
    release.operation->set_progress(1.0f);
    release.operation->MarkDone();
    return true;
}

}  // namespace Engine
