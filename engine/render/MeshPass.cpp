/*
 * Sends a frame's instances to the GPU and draws them batch by batch. upload() copies the queue's
 * whole instance array into the next buffer of the ring, and draw() then walks the batches, each
 * of which names a mesh and a range in that array. Both calls must therefore get the same queue,
 * unchanged in between. Meshes are copied to the GPU the first time a batch uses them, and stay
 * there.
 */
#include "engine/render/MeshPass.h"

#include <cstddef>
#include <cstring>

#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureCache.h"

namespace bt {

namespace {

// OpenGL ignores a glUniform call at location -1, so one setFrame() can serve two programs that
// use different sets of uniforms.
void lookUp(const gl::Program& p, GLint& viewProjection, GLint& texture, GLint& lit, GLint& lightDirection, GLint& lightColor,
            GLint& ambient, GLint& eye, GLint& fogColor, GLint& fogRange) {
    viewProjection = p.uniform("u_viewProjection");
    texture = p.uniform("u_texture");
    lit = p.uniform("u_lit");
    lightDirection = p.uniform("u_lightDirection");
    lightColor = p.uniform("u_lightColor");
    ambient = p.uniform("u_ambient");
    eye = p.uniform("u_eye");
    fogColor = p.uniform("u_fogColor");
    fogRange = p.uniform("u_fogRange");
}

constexpr GLuint kInstanceLocation = 3; // model matrix rows 3-5, colour 6

} // namespace

// Needs a current OpenGL context. Both programs share one vertex shader, so the same vertex arrays
// fit both. The ring's buffers get no storage yet; their capacity of 0 makes the first upload
// allocate it.
MeshPass::MeshPass() {
    lit_.program = gl::Program("mesh", shaders::kMeshVertex, shaders::kMeshFragment);
    shadow_.program = gl::Program("shadow", shaders::kMeshVertex, shaders::kShadowFragment);
    for (MeshProgram* p : {&lit_, &shadow_})
        lookUp(p->program, p->viewProjection, p->texture, p->lit, p->lightDirection, p->lightColor, p->ambient, p->eye, p->fogColor,
               p->fogRange);
    for (Ring& r : ring_) r.buffer = gl::makeBuffer();
}

// The cache is keyed by address and filled once: a mesh must outlive its use here, and later
// changes to its vertices would not reach the GPU.
MeshPass::GpuMesh& MeshPass::gpuMesh(const MeshData& mesh) {
    auto it = meshes_.find(&mesh);
    if (it != meshes_.end()) return it->second;
    GpuMesh g;
    g.vao = gl::makeVertexArray();
    g.vertices = gl::makeBuffer();
    g.indices = gl::makeBuffer();
    g.indexCount = static_cast<GLsizei>(mesh.indices.size());
    glBindVertexArray(g.vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it has to be bound already; drawBatch() then gets
    // the indices along with it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint16_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    // Divisor 1 advances these attributes once per instance instead of once per vertex. Their
    // pointers are left to bindInstances(), as they differ from batch to batch.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(kInstanceLocation + i);
        glVertexAttribDivisor(kInstanceLocation + i, 1);
    }
    glBindVertexArray(0);
    return meshes_.emplace(&mesh, std::move(g)).first->second;
}

// Points the bound vertex array's instance attributes at instance `first` of the buffer
// (OpenGL ES 3.0 has no base instance, so each batch moves the pointers instead).
void MeshPass::bindInstances(std::uint32_t first) {
    // glVertexAttribPointer takes its buffer from the current GL_ARRAY_BUFFER binding, so this has
    // to come before the pointers.
    glBindBuffer(GL_ARRAY_BUFFER, ring_[current_].buffer.id());
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(InstanceData);
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(kInstanceLocation + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + i * sizeof(Vec4)));
    // Four normalised bytes: the shader sees 255 as 1.0.
    glVertexAttribPointer(kInstanceLocation + 3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
}

void MeshPass::setFrame(const MeshProgram& p, const FrameUniforms& f) {
    // glUniform calls go to the program in use, so this must come first. The per-batch `lit` flag
    // is not set here.
    p.program.use();
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &f.viewProjection[0][0]);
    glUniform1i(p.texture, 0);
    glUniform3fv(p.lightDirection, 1, &f.lightDirection[0]);
    glUniform3fv(p.lightColor, 1, &f.lightColor[0]);
    glUniform3fv(p.ambient, 1, &f.ambient[0]);
    glUniform3fv(p.eye, 1, &f.eye[0]);
    glUniform4fv(p.fogColor, 1, &f.fogColor[0]);
    glUniform2fv(p.fogRange, 1, &f.fogRange[0]);
}

void MeshPass::drawBatch(const DrawBatch& batch) {
    // Fetched before the vertex array is bound, because building a new mesh leaves none bound.
    GpuMesh& mesh = gpuMesh(*batch.mesh);
    glBindVertexArray(mesh.vao.id());
    bindInstances(batch.first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(batch.count));
}

void MeshPass::upload(const RenderQueue& queue) {
    const auto& all = queue.instances();
    if (all.empty()) return;
    // An empty queue returned above without taking a turn in the ring.
    current_ = (current_ + 1) % kRing;
    Ring& ring = ring_[current_];
    glBindBuffer(GL_ARRAY_BUFFER, ring.buffer.id());
    const std::size_t bytes = all.size() * sizeof(InstanceData);
    if (bytes > ring.capacity) {
        // Grows by half more than needed, so a slowly rising instance count does not reallocate
        // each time: 1000 bytes reserve 1500.
        ring.capacity = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ring.capacity), nullptr, GL_DYNAMIC_DRAW);
    }
#ifndef __EMSCRIPTEN__ // WebGL2 cannot map buffers
    // The driver waits only if the GPU still reads this buffer, which the ring makes rare.
    void* out = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (out) {
        std::memcpy(out, all.data(), bytes);
        // A false result means the contents were lost while mapped. That case and a failed mapping
        // both fall through to the plain copy below.
        if (glUnmapBuffer(GL_ARRAY_BUFFER)) return;
    }
#endif
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), all.data());
}

int MeshPass::draw(const RenderQueue& queue, const FrameUniforms& frame, TextureCache& textures) {
    if (queue.instances().empty()) return 0;
    int calls = 0;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);

    setFrame(lit_, frame);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const DrawBatch& b : queue.opaque()) {
        glUniform1f(lit_.lit, b.material->lit ? 1.0f : 0.0f);
        glBindTexture(GL_TEXTURE_2D, textures.texture(b.material->texture));
        drawBatch(b);
        ++calls;
    }

    glEnable(GL_BLEND);
    // Alpha has factors of its own so that an opaque target stays opaque: a source alpha of 0.5
    // over 1 gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by nearer opaque ones, but leave no depth behind that
    // would cut off what is drawn after them.
    glDepthMask(GL_FALSE);
    if (queue.shadows().count > 0) {
        setFrame(shadow_, frame);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the blobs slightly towards the camera; at the same depth as the ground, GL_LESS
        // would reject them.
        glPolygonOffset(-1.0f, -1.0f);
        drawBatch(queue.shadows());
        glDisable(GL_POLYGON_OFFSET_FILL);
        ++calls;
    }
    if (!queue.transparent().empty()) {
        // The shadow program may be in use by now, and the `lit` uniform below belongs to this
        // one.
        setFrame(lit_, frame);
        for (const DrawBatch& b : queue.transparent()) {
            glUniform1f(lit_.lit, b.material->lit ? 1.0f : 0.0f);
            glBindTexture(GL_TEXTURE_2D, textures.texture(b.material->texture));
            drawBatch(b);
            ++calls;
        }
    }
    // glClear obeys the depth mask too, so leaving it off would keep a later clear from resetting
    // the depth buffer.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return calls;
}

} // namespace bt
