#pragma once
// The UI over the 3D view: every graphic of the UI's draw list in its order (canvases by sort
// order, parents before children, later siblings above), images as their fill geometry with
// their sprite and colour, labels as glyph quads from the font atlas. Consecutive elements with
// the same texture share one draw call.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/FontAtlas.h"
#include "engine/render/Gl.h"
#include "engine/render/TextLayout.h"

namespace bt {

class FontFace;
class Graphic;
class Image;
class Text;
class TextureCache;

class UiPass {
public:
    UiPass();

    // Draws `graphics` onto a width x height pixel view; returns the draw calls made.
    int draw(const std::vector<Graphic*>& graphics, int width, int height, TextureCache& textures);

    FontAtlas& atlas() { return atlas_; }
    // The font chain for a label's font path: that font (when it loads), then the bundled ones.
    const std::vector<const FontFace*>& fonts(const std::string& path);

private:
    struct Vertex {
        Vec2 position;
        Vec2 uv;
        std::uint32_t color; // RGBA8
    };
    struct Run {
        GLuint texture;
        bool alpha; // glyph atlas
        std::size_t first;
        std::size_t count;
    };
    void build(const std::vector<Graphic*>& graphics);
    void addImage(const Image& image, TextureCache& textures);
    void addText(const Text& text);
    void addTriangles(GLuint texture, bool alpha, std::size_t count);
    void uploadAtlas();

    gl::Program program_;
    GLint screen_ = -1, texture_ = -1, alphaTexture_ = -1;
    gl::VertexArray vao_;
    gl::Buffer buffer_;
    std::size_t capacity_ = 0;
    FontAtlas atlas_;
    gl::Texture atlasTexture_;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    TextureCache* textures_ = nullptr;
    std::unordered_map<std::string, std::vector<const FontFace*>> chains_;
    std::vector<std::shared_ptr<FontFace>> keep_; // the fonts the chains point to
};

} // namespace bt
