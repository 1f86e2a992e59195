#pragma once
// Draws a RenderQueue: each built-in mesh lives once on the GPU, all instances of a frame go up
// in one buffer, and each batch is one instanced draw call. Opaque batches first, then the
// blob shadows, then transparent batches far to near.
//
// upload() comes first in a frame, before anything is cleared or drawn, so that writing the
// instances never waits for the frame's own drawing.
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

    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    void upload(const RenderQueue& queue);
    // Draws what upload() sent; returns the number of draw calls made.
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
    // Instances go to one of three buffers in turn, so a frame seldom writes into a buffer the
    // GPU is still reading (fences would cost a wait for Mesa's GL thread on every frame).
    static constexpr int kRing = 3;
    struct Ring {
        gl::Buffer buffer;
        std::size_t capacity = 0;
    };
    Ring ring_[kRing];
    int current_ = 0;
    std::unordered_map<const MeshData*, GpuMesh> meshes_;
};

} // namespace bt
