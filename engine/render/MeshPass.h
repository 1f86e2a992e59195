#pragma once
// Draws a RenderQueue: each built-in mesh lives once on the GPU, all instances of a frame go up
// in one buffer, and each batch is one instanced draw call. Opaque batches first, then the
// blob shadows, then transparent batches far to near.
#include <unordered_map>

#include "engine/render/FrameUniforms.h"
#include "engine/render/Gl.h"

namespace bt {

class RenderQueue;
class TextureCache;
struct DrawBatch;
struct MeshData;

class MeshPass {
public:
    MeshPass();

    // Returns the number of draw calls made.
    int draw(const RenderQueue& queue, const FrameUniforms& frame, TextureCache& textures);

private:
    struct GpuMesh {
        gl::VertexArray vao;
        gl::Buffer vertices;
        gl::Buffer indices;
        GLsizei indexCount = 0;
    };
    struct MeshProgram {
        gl::Program program;
        GLint viewProjection = -1, texture = -1, lit = -1, lightDirection = -1, lightColor = -1, ambient = -1, eye = -1,
              fogColor = -1, fogRange = -1;
    };
    GpuMesh& gpuMesh(const MeshData& mesh);
    void bindInstances(std::uint32_t first);
    void setFrame(const MeshProgram& p, const FrameUniforms& frame);
    void drawBatch(const DrawBatch& batch);

    MeshProgram lit_;
    MeshProgram shadow_;
    gl::Buffer instances_;
    std::size_t instanceCapacity_ = 0;
    std::unordered_map<const MeshData*, GpuMesh> meshes_;
};

} // namespace bt
