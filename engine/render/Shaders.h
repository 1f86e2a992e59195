#pragma once
// The renderer's shader sources, without their version line: each compiles as GLSL 330 core and
// as GLSL ES 300 once gl::shaderPrefix() is put in front.
namespace bt::shaders {

// Instanced meshes: per vertex position, normal, uv (locations 0-2); per instance the top three
// rows of the model matrix (3-5) and the colour (6). Lambert light plus ambient when u_lit, then linear fog.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Blob shadows: the mesh vertex stage on a flat plane, a soft disc darkening the ground.
extern const char* const kShadowFragment;
// The clear gradient: one triangle over the whole view, bottom to top colour.
extern const char* const kBackgroundVertex;
extern const char* const kBackgroundFragment;
// Particles: camera-facing quads, per instance centre and size (location 3) and colour (4).
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// UI: triangles in pixels (origin bottom-left) with uv and colour; sprites or a glyph atlas.
extern const char* const kUiVertex;
extern const char* const kUiFragment;

} // namespace bt::shaders
