#pragma once
// Particles of the simulation as camera-facing quads: every live particle of every effect in one
// instanced draw call, a soft round spot tinted by the particle's colour, blended over the scene
// and hidden behind nearer surfaces.
#include <vector>

#include "engine/render/FrameUniforms.h"
#include "engine/render/Gl.h"

namespace bt {

class ParticleService;

class ParticlePass {
public:
    ParticlePass();
    // Returns the draw calls made; `drawn` is the number of particles.
    int draw(const ParticleService& particles, const FrameUniforms& frame, std::size_t& drawn);

private:
    struct Instance {
        Vec4 centreSize;
        Vec4 color;
    };
    gl::Program program_;
    GLint viewProjection_ = -1, cameraRight_ = -1, cameraUp_ = -1, texture_ = -1, eye_ = -1, fogColor_ = -1, fogRange_ = -1;
    gl::VertexArray vao_;
    gl::Buffer buffer_;
    std::size_t capacity_ = 0;
    gl::Texture spot_;
    std::vector<Instance> instances_;
};

} // namespace bt
