/*
 * Recognises an Any that holds a dictionary by asking its reflection descriptor for entry
 * operations, then routes counting and visiting through those type-erased functions and the
 * entries pointer.
 */
#include "core/json/json_dictionary_view.h"

#include "engine/reflect/detail/type_ops.h"
#include "engine/reflect/type.h"

namespace Corvel::Json {

bool JsonDictionaryView::TryFrom(const Engine::Any& value, JsonDictionaryView& view) {
    // A view that is used again drops its former dictionary before any check can fail.
    view = JsonDictionaryView();
    const Engine::AnyKind kind = value.Kind();
    if (kind != Engine::AnyKind::Value && kind != Engine::AnyKind::Pointer) return false;
    const Engine::TypeIdentity* identity = value.Type();
    if (identity == nullptr || identity->descriptor == nullptr) return false;
    const auto* type = static_cast<const Engine::Reflect::Type*>(identity->descriptor);
    const Engine::Reflect::DictionaryOps* ops = type->DictionaryEntries();
    // Both pieces are needed: the entry operations to walk the dictionary, and pointerInAny to
    // find it inside the Any.
    if (ops == nullptr || type->Ops() == nullptr || type->Ops()->pointerInAny == nullptr) return false;
    bool readOnly = true;
    const void* entries = type->Ops()->pointerInAny(value, readOnly);
    if (entries == nullptr) return false;
    view.owner_ = value;
    view.entries_ = entries;
    view.ops_ = ops;
    return true;
}

// ops_ and entries_ are set together, so testing ops_ alone covers a default or failed view, which
// counts 0.
int32_t JsonDictionaryView::Count() const { return ops_ ? ops_->count(entries_) : 0; }

void JsonDictionaryView::ForEachEntry(void* context,
                                      void (*visit)(void*, const Engine::Any&, const Engine::Any&)) const {
    if (ops_ != nullptr) ops_->forEach(entries_, context, visit);
}

std::string JsonDictionaryView::KeyText(const Engine::Any& key) {
    if (const auto text = key.TextView()) return std::string(*text);
    return key.ToString();
}

}  // namespace Corvel::Json
