#include "engine/resources/resource_types.h"

#include "engine/reflect/module.h"
#include "engine/resources/audio_clip.h"
#include "engine/resources/data_asset.h"
#include "engine/resources/material.h"
#include "engine/resources/text_asset.h"
#include "engine/resources/texture2d.h"

namespace Engine {

void TextAsset::DescribeType(Reflect::Module& module) {
    AssetClass<TextAsset>(module, "Engine.TextAsset")
        .Base<Object>()
        .Field("text", &TextAsset::text_, Reflect::Private | Reflect::Stored);
}

void Texture2D::DescribeType(Reflect::Module& module) {
    module.Enum<TextureFormat>("Engine.TextureFormat")
        .Value("Alpha8", TextureFormat::Alpha8)
        .Value("RGB24", TextureFormat::RGB24)
        .Value("RGBA32", TextureFormat::RGBA32)
        .Value("ARGB32", TextureFormat::ARGB32)
        .Value("RGB565", TextureFormat::RGB565)
        .Value("DXT1", TextureFormat::DXT1)
        .Value("DXT5", TextureFormat::DXT5);
    AssetClass<Texture2D>(module, "Engine.Texture2D")
        .Base<Object>()
        .Field("width", &Texture2D::width_, Reflect::Private | Reflect::Stored)
        .Field("height", &Texture2D::height_, Reflect::Private | Reflect::Stored)
        .Field("format", &Texture2D::format_, Reflect::Private | Reflect::Stored);
}

void Material::DescribeType(Reflect::Module& module) { AssetClass<Material>(module, "Engine.Material").Base<Object>(); }

void AudioClip::DescribeType(Reflect::Module& module) {
    AssetClass<AudioClip>(module, "Engine.AudioClip")
        .Base<Object>()
        .Field("length", &AudioClip::length_, Reflect::Private | Reflect::Stored);
}

void RegisterResourceTypes(Reflect::Module& engine) {
    AssetClass<DataAsset>(engine, "Engine.DataAsset").Base<Object>();
    TextAsset::DescribeType(engine);
    Texture2D::DescribeType(engine);
    Material::DescribeType(engine);
    AudioClip::DescribeType(engine);
}

}  // namespace Engine
