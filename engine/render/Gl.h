#pragma once
// Thin owners of OpenGL objects (programs, buffers, vertex arrays, textures, framebuffers),
// through libepoxy (in the browser, WebGL2 through emscripten's OpenGL ES 3.0). All of them need
// the context they were made in to be current. The same code runs on OpenGL 3.3 core and OpenGL
// ES 3.0; shaders get the version line of the context.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace bt::gl {

// True for an OpenGL ES context (shaders then start with "#version 300 es").
bool isEs();
// The version line and precision defaults for this context's shaders.
std::string shaderPrefix();
// "OpenGL 4.5 (Core Profile) Mesa 22.3.6, llvmpipe (...)": for the log.
std::string describeContext();

// Moves a GL name and deletes it once (Deleter is called with the name).
template <void (*Deleter)(GLuint)>
class Handle {
public:
    Handle() = default;
    explicit Handle(GLuint id) : id_(id) {}
    Handle(Handle&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    void reset() {
        if (id_) Deleter(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

void deleteBuffer(GLuint id);
void deleteVertexArray(GLuint id);
void deleteTexture(GLuint id);
void deleteFramebuffer(GLuint id);
void deleteRenderbuffer(GLuint id);
void deleteProgram(GLuint id);

using Buffer = Handle<deleteBuffer>;
using VertexArray = Handle<deleteVertexArray>;
using Texture = Handle<deleteTexture>;
using Framebuffer = Handle<deleteFramebuffer>;
using Renderbuffer = Handle<deleteRenderbuffer>;

Buffer makeBuffer();
VertexArray makeVertexArray();

// A linked program; compile and link errors throw std::runtime_error with the driver's log.
class Program {
public:
    Program() = default;
    Program(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);
    GLuint id() const { return program_.id(); }
    void use() const { glUseProgram(program_.id()); }
    GLint uniform(const char* name) const { return glGetUniformLocation(program_.id(), name); }

private:
    Handle<deleteProgram> program_;
};

// An RGBA8 texture with linear filtering, clamped at the edges. Rows are given bottom row first.
Texture makeTexture(int width, int height, const std::uint8_t* rgba, bool repeat = false);
// A one-channel texture (font atlases), rows as given.
// `pixels` null: the texture starts without defined contents.
Texture makeAlphaTexture(int width, int height, const std::uint8_t* pixels);

// The first GL error since the last call, as text ("GL_INVALID_OPERATION"), or empty.
std::string takeError();

} // namespace bt::gl
