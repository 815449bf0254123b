// The GLSL sources of the world: lit meshes (sun with shadow map, sky and
// ground ambient, fog, surface patterns drawn procedurally), the shadow
// depth pass, the sky, particles and the flat ribbons of lines.
#pragma once

namespace korveld::window::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kRibbonVertex;
extern const char* const kRibbonFragment;
extern const char* const kBlitVertex;
extern const char* const kBlitFragment;

}  // namespace korveld::window::shaders
