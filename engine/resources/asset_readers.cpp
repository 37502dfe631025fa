/*
 * Keeps the process-wide list of asset readers, the default reading steps and the built-in readers
 * for data assets, templates and text. A lookup goes by type, climbing the base chain to the
 * nearest kind that has a reader, or by file extension. The caller then runs Create and later Fill
 * for a described asset, or ReadFile for a file that is one asset. The list is shared state under
 * its own mutex, and readers are added but not removed, so the plain pointers handed out outlive
 * the lock.
 */
#include <mutex>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/lang/errors.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/type.h"
#include "engine/resources/asset_loading.h"
#include "engine/resources/asset_reader.h"
#include "engine/resources/data_asset.h"
#include "engine/resources/text_asset.h"

namespace Engine {

MadeAsset AssetReader::Create(const Reflect::Type& type, const AssetDescription& description, AssetLoading&) const {
    AssetFactory::Make make = AssetFactory::Find(type.Identity());
    // The factory is looked up for the exact type, with no fallback to a base; a type that
    // recorded none, such as an abstract one, is refused here.
    if (make == nullptr) {
        throw DataError(".type", "the type " + std::string(type.FullName()) + " cannot be made from data");
    }
    MadeAsset made;
    made.owned = make();
    made.owned->set_name(description.name());
    // Points at the object that `owned` holds; moving the owner later does not change the address.
    made.object = made.owned.get();
    return made;
}

void AssetReader::Fill(Object& asset, const AssetDescription& description, AssetLoading& loading) const {
    loading.FillFields(Reflect::Instance::Of(&asset), description);
}

MadeAsset AssetReader::ReadFile(const std::string&, const std::string&) const {
    throw DataError("", "this kind is not kept in files of its own");
}

namespace {

// The assets whose data is their stored fields.
class FieldsReader final : public AssetReader {
public:
    explicit FieldsReader(const Reflect::Type* type) : type_(type) {}
    const Reflect::Type* BaseType() const override { return type_; }

private:
    const Reflect::Type* type_;
};

// Text assets are also kept as plain ".txt" files, the text being the whole file.
class TextReader final : public AssetReader {
public:
    const Reflect::Type* BaseType() const override { return Reflect::Type::Of<TextAsset>(); }
    std::vector<std::string> Extensions() const override { return {"txt"}; }
    MadeAsset ReadFile(const std::string& name, const std::string& bytes) const override {
        auto text = std::make_unique<TextAsset>();
        text->set_name(name);
        text->set_text(bytes);
        MadeAsset made;
        // Taken before the move below, which leaves `text` null.
        made.object = text.get();
        made.owned = std::move(text);
        return made;
    }
};

// Templates: an inert node tree owned by the player's scene registry.
class TemplateReader final : public AssetReader {
public:
    const Reflect::Type* BaseType() const override { return Reflect::Type::Of<SceneNode>(); }
    MadeAsset Create(const Reflect::Type& type, const AssetDescription& description, AssetLoading&) const override {
        // ForType also sends types derived from SceneNode here. They are refused because Build is
        // given only the JSON and a name, not the type.
        if (&type != Reflect::Type::Of<SceneNode>()) {
            throw DataError(".type",
                            "a template's type is " + std::string(Reflect::Type::Of<SceneNode>()->StoredName()));
        }
        MadeAsset made;
        // `owned` stays null, which tells the store to destroy the tree through the object system
        // instead of deleting it.
        made.object = &NodeTreeReader::Build(description.json(), description.name());
        return made;
    }
    void Fill(Object& asset, const AssetDescription& description, AssetLoading& loading) const override {
        auto& root = static_cast<SceneNode&>(asset);
        // Must precede Fill, which resolves node paths in the fields against this root.
        loading.SetTrees({&root}, false);
        NodeTreeReader::Fill(root, description.json(), loading);
    }
};

struct ReaderList {
    std::mutex lock;
    std::vector<std::shared_ptr<const AssetReader>> readers;
    bool builtIns = false;
};

// Takes and drops the lock itself, so callers lock again afterwards; calling it with the lock held
// would deadlock. The built-in readers join on the first call that finds DataAsset registered, and
// until then each call checks again.
ReaderList& Readers() {
    static ReaderList list;
    std::lock_guard<std::mutex> guard(list.lock);
    if (!list.builtIns && Reflect::Type::Of<DataAsset>() != nullptr && Reflect::Type::Of<DataAsset>()->IsRegistered()) {
        list.builtIns = true;
        // Put at the front, so they come first in registration order even when another reader
        // registered earlier.
        list.readers.insert(list.readers.begin(), {std::make_shared<FieldsReader>(Reflect::Type::Of<DataAsset>()),
                                                   std::make_shared<TemplateReader>(), std::make_shared<TextReader>()});
    }
    return list;
}

}  // namespace

// Both checks run against the whole list before the reader is added, so a refused reader leaves
// the list unchanged.
void AssetReaders::Register(std::shared_ptr<const AssetReader> reader) {
    if (reader == nullptr || reader->BaseType() == nullptr) {
        throw ArgumentException("A reader names the registered type of its kind");
    }
    ReaderList& list = Readers();
    std::lock_guard<std::mutex> guard(list.lock);
    for (const auto& existing : list.readers) {
        if (existing->BaseType() == reader->BaseType()) {
            throw InvalidOperationException("The kind " + std::string(reader->BaseType()->FullName()) +
                                            " has a reader already");
        }
        for (const std::string& claimed : existing->Extensions()) {
            for (const std::string& extension : reader->Extensions()) {
                if (claimed == extension) {
                    throw InvalidOperationException("The extension " + extension + " is claimed already");
                }
            }
        }
    }
    list.readers.push_back(std::move(reader));
}

const AssetReader* AssetReaders::ForType(const Reflect::Type* type) {
    ReaderList& list = Readers();
    std::lock_guard<std::mutex> guard(list.lock);
    // Types are the outer loop, so the nearest kind wins whatever the list order: a type two
    // levels below DataAsset, with no closer reader, matches on the third pass.
    for (const Reflect::Type* level = type; level != nullptr; level = level->BaseType()) {
        for (const auto& reader : list.readers) {
            if (reader->BaseType() == level) {
                return reader.get();
            }
        }
    }
    return nullptr;
}

const AssetReader* AssetReaders::ForExtension(std::string_view extension) {
    ReaderList& list = Readers();
    std::lock_guard<std::mutex> guard(list.lock);
    for (const auto& reader : list.readers) {
        for (const std::string& claimed : reader->Extensions()) {
            if (claimed == extension) {
                return reader.get();
            }
        }
    }
    return nullptr;
}

// Returns copies, so the caller can go through them without holding the lock.
std::vector<std::string> AssetReaders::ClaimedExtensions() {
    ReaderList& list = Readers();
    std::lock_guard<std::mutex> guard(list.lock);
    std::vector<std::string> result;
    for (const auto& reader : list.readers) {
        for (const std::string& claimed : reader->Extensions()) {
            result.push_back(claimed);
        }
    }
    return result;
}

}  // namespace Engine
