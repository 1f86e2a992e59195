/*
 * Turns a list of UI graphics into one vertex array and a list of runs, then draws each run with
 * one call. Laying text out may add glyphs to the CPU atlas, so draw() builds first, uploads the
 * changed atlas rows next and draws last. Images and text share one vertex format and one shader,
 * with a uniform per run telling them apart.
 */
#include "engine/render/UiPass.h"

#include <cstddef>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/FontFace.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace bt {

namespace {

// Red goes in the lowest byte, which on a little-endian machine gives the r, g, b, a byte order
// that attribute 2 reads. Adding 0.5 rounds to nearest, so 0.5 becomes 128; the clamp keeps a
// value above 1 from spilling into the next channel.
std::uint32_t packColor(const Color& c) {
    auto channel = [](float v) { return static_cast<std::uint32_t>(clamp01(v) * 255.0f + 0.5f); };
    return channel(c.r) | channel(c.g) << 8 | channel(c.b) << 16 | channel(c.a) << 24;
}

} // namespace

UiPass::UiPass() {
    program_ = gl::Program("ui", shaders::kUiVertex, shaders::kUiFragment);
    screen_ = program_.uniform("u_screen");
    texture_ = program_.uniform("u_texture");
    alphaTexture_ = program_.uniform("u_alphaTexture");
    vao_ = gl::makeVertexArray();
    buffer_ = gl::makeBuffer();
    // The vertex array records the layout and the buffer it reads from, so draw() can resize that
    // buffer's storage without setting the attributes again.
    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    // Its rows are sent as glyphs fill them (uploadAtlas): 4 MB fewer to send before the first frame.
    atlasTexture_ = gl::makeAlphaTexture(atlas_.width(), atlas_.height(), nullptr);
}

// A chain is built once per path and kept even when fonts failed to load, so its errors are logged
// once per path. The chain holds raw pointers, which keep_ holds alive. The returned reference
// survives later insertions, since an unordered_map does not move its elements.
const std::vector<const FontFace*>& UiPass::fonts(const std::string& path) {
    auto it = chains_.find(path);
    if (it != chains_.end()) return it->second;
    std::vector<const FontFace*> chain;
    auto add = [&](const std::string& p) {
        if (auto face = resources().load<FontFace>(p)) {
            chain.push_back(face.get());
            keep_.push_back(std::move(face));
        }
    };
    if (!path.empty()) {
        if (Resources::isSafePath(path)) add(path);
        else log::error("Text font \"" + path + "\" is not a resource path");
    }
    add(kDefaultFont);
    add(kFallbackFont);
    if (chain.empty()) log::error("no font to draw text with: " + std::string(kDefaultFont) + " cannot be loaded");
    return chains_.emplace(path, std::move(chain)).first->second;
}

// Call it after the vertices are appended, since the start is counted back from the end: 12 new
// vertices after 6 old ones start at 18 - 12 = 6. Only the last run can be extended; joining an
// earlier one would change which element lies on top.
void UiPass::addTriangles(GLuint texture, bool alpha, std::size_t count) {
    if (!runs_.empty() && runs_.back().texture == texture && runs_.back().alpha == alpha) {
        runs_.back().count += count;
        return;
    }
    runs_.push_back({texture, alpha, vertices_.size() - count, count});
}

void UiPass::addImage(const Image& image, TextureCache& textures) {
    const std::vector<ImageVertex> geometry = image.fillGeometry();
    if (geometry.empty()) return;
    const std::uint32_t color = packColor(image.color);
    for (const ImageVertex& v : geometry) vertices_.push_back({v.position, v.uv, color});
    // A graphic without a sprite gets the white texture, so it shows as its plain colour.
    addTriangles(textures.texture(image.sprite.asset), false, geometry.size());
}

void UiPass::addText(const Text& text) {
    if (text.text.empty() || text.fontSize <= 0) return;
    const auto& chain = fonts(text.font);
    if (chain.empty()) return;
    const RectTransform& rt = text.rectTransform();
    // A font size of 20 at a screen scale of 1.5 is laid out at 30 pixels, so glyphs are made at
    // their final size rather than stretched.
    const float pixelSize = static_cast<float>(text.fontSize) * rt.screenScale();
    const TextBlock block = layoutText(text.text, chain, pixelSize, rt.screenRect(), text.alignment, atlas_);
    if (block.quads.empty()) return;
    const std::uint32_t color = packColor(text.color);
    for (const GlyphQuad& q : block.quads) {
        const Vertex a{q.min, q.uvMin, color};
        const Vertex b{{q.min.x, q.max.y}, {q.uvMin.x, q.uvMax.y}, color};
        const Vertex c{q.max, q.uvMax, color};
        const Vertex d{{q.max.x, q.min.y}, {q.uvMax.x, q.uvMin.y}, color};
        // Corners run a lower left, b upper left, c upper right, d lower right. The triangles
        // a-d-c and a-c-b share the diagonal, which makes six vertices per glyph.
        vertices_.insert(vertices_.end(), {a, d, c, a, c, b});
    }
    addTriangles(atlasTexture_.id(), true, block.quads.size() * 6);
}

// Starts from empty lists, so draw() can run it twice in one frame. It reads textures_, which
// draw() sets beforehand. A graphic that is neither an image nor a text adds nothing.
void UiPass::build(const std::vector<Graphic*>& graphics) {
    vertices_.clear();
    runs_.clear();
    for (Graphic* g : graphics) {
        if (auto* image = dynamic_cast<Image*>(g)) addImage(*image, *textures_);
        else if (auto* text = dynamic_cast<Text*>(g)) addText(*text);
    }
}

void UiPass::uploadAtlas() {
    if (atlas_.dirtyBegin() >= atlas_.dirtyEnd()) return;
    glBindTexture(GL_TEXTURE_2D, atlasTexture_.id());
    // Atlas rows are packed one byte per pixel; GL's default alignment of 4 would misread them at
    // a width that is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int y = atlas_.dirtyBegin();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, atlas_.width(), atlas_.dirtyEnd() - y, GL_RED, GL_UNSIGNED_BYTE,
                    atlas_.pixels().data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas_.width()));
    atlas_.markClean();
}

int UiPass::draw(const std::vector<Graphic*>& graphics, int width, int height, TextureCache& textures) {
    textures_ = &textures;
    const std::uint32_t generation = atlas_.generation();
    build(graphics);
    // A full atlas started over while laying out: glyphs placed before that are stale.
    if (atlas_.generation() != generation) build(graphics);
    if (vertices_.empty()) return 0;

    uploadAtlas();
    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    // Capacity grows to half as much again and never shrinks: 1000 bytes needed makes it 1500, so
    // small changes in the UI do not resize it.
    if (bytes > capacity_) capacity_ = bytes + bytes / 2;
    // Passing null asks for fresh storage, so the driver need not wait for earlier draws that
    // still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

    // Without a depth test the order of the runs alone decides what covers what.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over an opaque 1 stays 0.5 + 1
    // * 0.5 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform2f(screen_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    int calls = 0;
    for (const Run& run : runs_) {
        glUniform1f(alphaTexture_, run.alpha ? 1.0f : 0.0f);
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
        ++calls;
    }
    // Depth testing and culling are still off on return; code drawing afterwards has to enable
    // them itself if it needs them.
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return calls;
}

} // namespace bt
