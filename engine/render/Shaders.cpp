/*
 * GLSL sources, kept as strings, for the mesh, shadow, background, particle and UI draws. The 3D
 * stages hand the world position on to their fragment stage, where fogAmount turns distance from
 * u_eye into a cover of 0 to 1; with a range of 10 to 30, a point 15 away gets 5 / 20 = 0.25. The
 * mesh and shadow fragment stages both take the outputs of kMeshVertex, so a varying renamed there
 * must be renamed in both. Attribute locations and uniform names are matched by the C++ code that
 * feeds each shader.
 */
#include "engine/render/Shaders.h"

namespace bt::shaders {

// Distance fog, shared by every pass that draws into the 3D view: how much of the fog colour
// covers a point of the world seen from the eye.
#define BT_FOG_GLSL                                                                                \
    "uniform vec3 u_eye;\n"                                                                        \
    "uniform vec4 u_fogColor;\n"                                                                   \
    "uniform vec2 u_fogRange;\n"                                                                   \
    "float fogAmount(vec3 world) {\n"                                                              \
    "    return clamp((length(world - u_eye) - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 1e-4), 0.0, 1.0);\n" \
    "}\n"

// Each row carries its translation in w, so a dot product with (position, 1) gives one world
// coordinate. mat3() fills columns, hence the transpose to get the model's axes as columns. With a
// scale of 2 along x, s2.x is 4 and a normal of 1 becomes 1 / 4 * 2 = 0.5. The 1e-12 floor avoids
// dividing by zero on a flattened axis. v_normal is not unit length.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_row0;
layout(location = 4) in vec4 i_row1;
layout(location = 5) in vec4 i_row2;
layout(location = 6) in vec4 i_color;
uniform mat4 u_viewProjection;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
void main() {
    vec4 p = vec4(a_position, 1.0);
    vec3 world = vec3(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p));
    // The model's axes; the inverse transpose of rotation * scale is rotation / scale, so
    // dividing by the squared axis lengths before turning keeps normals right under uneven scale.
    mat3 axes = transpose(mat3(i_row0.xyz, i_row1.xyz, i_row2.xyz));
    vec3 s2 = vec3(dot(axes[0], axes[0]), dot(axes[1], axes[1]), dot(axes[2], axes[2]));
    v_normal = axes * (a_normal / max(s2, vec3(1e-12)));
    v_uv = a_uv;
    v_color = i_color;
    v_world = world;
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

const char* const kMeshFragment = R"(
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
uniform sampler2D u_texture;
uniform float u_lit;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
)"
    BT_FOG_GLSL R"(
layout(location = 0) out vec4 o_color;
void main() {
    vec4 c = texture(u_texture, v_uv) * v_color;
    if (u_lit > 0.5) {
        float lambert = max(dot(normalize(v_normal), -u_lightDirection), 0.0);
        c.rgb *= u_ambient + u_lightColor * lambert;
    }
    float fog = fogAmount(v_world);
    c.rgb = mix(c.rgb, u_fogColor.rgb, fog * u_fogColor.a);
    o_color = c;
}
)";

// r is 0 at the centre of the quad and 1 at the middle of an edge: the disc is full up to 0.35,
// then fades to nothing at 1, and the corners beyond are discarded. Fog lowers the alpha instead
// of mixing its colour in, so a distant shadow fades out.
const char* const kShadowFragment = R"(
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
)"
    BT_FOG_GLSL R"(
layout(location = 0) out vec4 o_color;
void main() {
    float r = length(v_uv * 2.0 - 1.0);
    float fog = fogAmount(v_world);
    float a = v_color.a * (1.0 - smoothstep(0.35, 1.0, r)) * (1.0 - fog * u_fogColor.a);
    if (a <= 0.0) discard;
    o_color = vec4(v_color.rgb, a);
}
)";

// Needs no vertex buffer: ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), a triangle that contains
// the whole -1 to 1 square. v_height is 0 at the bottom of the view and 1 at its top.
const char* const kBackgroundVertex = R"(
out float v_height;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_height = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kBackgroundFragment = R"(
in float v_height;
uniform vec4 u_bottom;
uniform vec4 u_top;
layout(location = 0) out vec4 o_color;
void main() {
    o_color = mix(u_bottom, u_top, clamp(v_height, 0.0, 1.0));
}
)";

// i_centreSize.w is the full side length, so a size of 2 puts the edges 1 away from the centre,
// provided the camera vectors are unit length.
const char* const kParticleVertex = R"(
layout(location = 3) in vec4 i_centreSize;
layout(location = 4) in vec4 i_color;
uniform mat4 u_viewProjection;
uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
void main() {
    // A strip of four corners: (0,0) (1,0) (0,1) (1,1).
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vec2 p = (corner - 0.5) * i_centreSize.w;
    vec3 world = i_centreSize.xyz + u_cameraRight * p.x + u_cameraUp * p.y;
    v_uv = corner;
    v_color = i_color;
    v_world = world;
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

// Fog changes the colour but not the alpha, so a fogged particle keeps its shape.
const char* const kParticleFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
uniform sampler2D u_texture;
)"
    BT_FOG_GLSL R"(
layout(location = 0) out vec4 o_color;
void main() {
    vec4 c = texture(u_texture, v_uv) * v_color;
    float fog = fogAmount(v_world);
    c.rgb = mix(c.rgb, u_fogColor.rgb, fog * u_fogColor.a);
    if (c.a <= 0.0) discard;
    o_color = c;
}
)";

// On an 800 pixel wide screen x = 400 gives 0.5 * 2 - 1 = 0, the middle. Both sides of u_screen
// must be above zero.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Glyph atlases have one channel: it is the coverage, so text takes its colour from the vertex.
const char* const kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform float u_alphaTexture;
layout(location = 0) out vec4 o_color;
void main() {
    vec4 tex = texture(u_texture, v_uv);
    if (u_alphaTexture > 0.5) tex = vec4(1.0, 1.0, 1.0, tex.r);
    o_color = tex * v_color;
    if (o_color.a <= 0.0) discard;
}
)";

} // namespace bt::shaders
