/*
 * Gathers the visible particles of all live effects, sorts them far to near and draws them as
 * instances of one four-vertex strip. The constructor sets up the program, the vertex layout and
 * the spot texture once; draw() refills the instance buffer on each call. It sets the depth,
 * culling and blending switches it needs, then turns depth writes back on and blending off, but
 * leaves culling disabled.
 */
#include "engine/render/ParticlePass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/particles/ParticleEffect.h"
#include "engine/particles/ParticleService.h"
#include "engine/render/Shaders.h"

namespace bt {

namespace {

// A white spot whose alpha falls off smoothly to the edge.
gl::Texture makeSpot() {
    constexpr int kSize = 32;
    std::vector<std::uint8_t> pixels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Maps pixel centres to -1..1, so the spot is symmetric: column 0 gives -0.96875 and
            // column 31 gives 0.96875.
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Full alpha up to half the radius, then a smooth fall to 0 at the edge: r = 0.75
            // gives t = 0.5, a = 0.5 and a byte of 128.
            const float t = clamp01((1.0f - r) / 0.5f);
            const float a = t * t * (3 - 2 * t);
            std::uint8_t* p = &pixels[static_cast<std::size_t>(y * kSize + x) * 4];
            // White even where alpha is 0, so filtering near the edge blends in no dark fringe.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        }
    return gl::makeTexture(kSize, kSize, pixels.data());
}

} // namespace

ParticlePass::ParticlePass() {
    program_ = gl::Program("particles", shaders::kParticleVertex, shaders::kParticleFragment);
    viewProjection_ = program_.uniform("u_viewProjection");
    cameraRight_ = program_.uniform("u_cameraRight");
    cameraUp_ = program_.uniform("u_cameraUp");
    texture_ = program_.uniform("u_texture");
    eye_ = program_.uniform("u_eye");
    fogColor_ = program_.uniform("u_fogColor");
    fogRange_ = program_.uniform("u_fogRange");
    vao_ = gl::makeVertexArray();
    buffer_ = gl::makeBuffer();
    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    // Both attributes advance per instance, and there is no per-vertex data: telling the strip's
    // four corners apart is left to the vertex shader.
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Instance, centreSize)));
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(4, 1);
    glBindVertexArray(0);
    spot_ = makeSpot();
}

int ParticlePass::draw(const ParticleService& particles, const FrameUniforms& frame, std::size_t& drawn) {
    instances_.clear();
    particles.forEachLiveEffect([this](const ParticleEffect& effect) {
        // Particles without size or alpha would show nothing, so they are neither sorted, uploaded
        // nor counted in `drawn`.
        for (const Particle& p : effect.particles())
            if (p.size > 0 && p.color.a > 0) instances_.push_back({Vec4(p.position, p.size), Vec4(p.color.r, p.color.g, p.color.b, p.color.a)});
    });
    drawn = instances_.size();
    if (instances_.empty()) return 0;
    // Blended spots need the far ones first.
    const Vec3 forward = glm::cross(frame.cameraRight, frame.cameraUp);
    std::sort(instances_.begin(), instances_.end(), [&](const Instance& a, const Instance& b) {
        return glm::dot(Vec3(a.centreSize), forward) > glm::dot(Vec3(b.centreSize), forward);
    });

    glBindVertexArray(vao_.id());
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
    const std::size_t bytes = instances_.size() * sizeof(Instance);
    // An Instance takes 32 bytes, so 100 particles reserve 4800 bytes, enough until there are more
    // than 150.
    if (bytes > capacity_) capacity_ = bytes + bytes / 2;
    // Fresh storage on every call spares the driver from waiting for a draw that still reads the
    // old contents. The vertex array refers to the buffer by name, so its pointers stay valid.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, &frame.viewProjection[0][0]);
    glUniform3fv(cameraRight_, 1, &frame.cameraRight[0]);
    glUniform3fv(cameraUp_, 1, &frame.cameraUp[0]);
    glUniform3fv(eye_, 1, &frame.eye[0]);
    glUniform4fv(fogColor_, 1, &frame.fogColor[0]);
    glUniform2fv(fogRange_, 1, &frame.fogRange[0]);
    glUniform1i(texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, spot_.id());
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instances_.size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return 1;
}

} // namespace bt
