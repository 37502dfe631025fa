#pragma once

#include <cstdint>
#include <string>

#include "engine/lang/any.h"

namespace Engine::Reflect {
struct DictionaryOps;
}

namespace Corvel::Json {

// Entry access to a dictionary held in a JSON value that is no JsonObject: any
// Engine::Dictionary the reflection registry describes (one a registered member or a
// registration block mentions), by value or through a shared_ptr. Keys and values come
// out as Anys holding exactly the key and value types, in the dictionary's order.
class JsonDictionaryView {
public:
    JsonDictionaryView() = default;

    // False, leaving `view` empty, when `value` holds no such dictionary.
    static bool TryFrom(const Engine::Any& value, JsonDictionaryView& view);

    int32_t Count() const;
    // Calls visit(key, value) for each entry; `visit` must not change the dictionary.
    template <typename F>
    void ForEach(F& visit) const {
        ForEachEntry(&visit, [](void* context, const Engine::Any& key, const Engine::Any& value) {
            (*static_cast<F*>(context))(key, value);
        });
    }

    // The member name a key is written under: a text as itself, another kind (a number,
    // an enumeration) by its text form.
    static std::string KeyText(const Engine::Any& key);

private:
    void ForEachEntry(void* context, void (*visit)(void*, const Engine::Any&, const Engine::Any&)) const;

    Engine::Any owner_;  // keeps the entries alive
    const void* entries_ = nullptr;
    const Engine::Reflect::DictionaryOps* ops_ = nullptr;
};

}  // namespace Corvel::Json
