#pragma once

#include <string>

#include "engine/core/object.h"

namespace Engine {

// A text kept as data (a language table, import settings): its text as stored, UTF-8.
class TextAsset : public Object {
public:
    TextAsset() = default;

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }

    std::string ToString() const override { return text_; }

    static void DescribeType(Reflect::Module& module);

private:
    std::string text_;
};

}  // namespace Engine
