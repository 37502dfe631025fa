#pragma once

namespace Engine {
namespace Reflect {
class Module;
}

// Registration of the rendering, audio and particle types, and their asset readers
// (PNG textures, WAV clips, meshes and materials from data).
void RegisterRenderTypes(Reflect::Module& engine);
void RegisterAudioTypes(Reflect::Module& engine);
void RegisterParticleTypes(Reflect::Module& engine);

}  // namespace Engine
