/*
 * Creates GL objects and hands them out in owners that delete them, with one code path for desktop
 * GL and GL ES. Program puts the context's version line before both sources, compiles and links
 * them, and turns a failure into an exception carrying the driver's log. The texture makers upload
 * a single level and leave the new texture bound to GL_TEXTURE_2D and the unpack alignment at 1.
 * Everything here works on the current context.
 */
#include "engine/render/Gl.h"

#include <stdexcept>
#include <vector>

namespace bt::gl {

#ifdef __EMSCRIPTEN__
bool isEs() { return true; }
#else
bool isEs() { return !epoxy_is_desktop_gl(); }
#endif

// GLSL wants #version ahead of all other code, so compile() puts this first and the sources passed
// in must have no version line of their own.
std::string shaderPrefix() {
    if (isEs()) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    return "#version 330 core\n";
}

std::string describeContext() {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        // glGetString returns null on an error, which std::string could not take.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return std::string(isEs() ? "OpenGL ES " : "OpenGL ") + text(GL_VERSION) + ", " + text(GL_RENDERER);
}

// Handle needs a deleter that takes one name, while most of the GL calls take a count and an
// array.
void deleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
void deleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void deleteTexture(GLuint id) { glDeleteTextures(1, &id); }
void deleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
void deleteRenderbuffer(GLuint id) { glDeleteRenderbuffers(1, &id); }
void deleteProgram(GLuint id) { glDeleteProgram(id); }

Buffer makeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return Buffer(id);
}

VertexArray makeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArray(id);
}

namespace {

// Returns a bare shader name that the caller must delete; on failure the shader is deleted here
// before the throw.
GLuint compile(std::string_view programName, GLenum stage, std::string_view source) {
    const std::string text = shaderPrefix() + std::string(source);
    const GLuint shader = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The length counts the closing zero. At least one zeroed char is kept, so an absent log
        // reads as empty text.
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error("shader " + std::string(programName) +
                                 (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + " does not compile: " + log.data());
    }
    return shader;
}

} // namespace

Program::Program(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // vs has no owner yet, so it would leak if the fragment shader failed.
        glDeleteShader(vs);
        throw;
    }
    // Owned before linking: if the constructor throws below, this member is still destroyed and
    // deletes the program.
    program_ = Handle<deleteProgram>(glCreateProgram());
    glAttachShader(program_.id(), vs);
    glAttachShader(program_.id(), fs);
    glLinkProgram(program_.id());
    // GL only marks attached shaders for deletion; they go when the program does, so this is right
    // for a failed link too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_.id(), GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program_.id(), GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(program_.id(), static_cast<GLsizei>(log.size()), nullptr, log.data());
        throw std::runtime_error("shader " + std::string(name) + " does not link: " + log.data());
    }
}

Texture makeTexture(int width, int height, const std::uint8_t* rgba, bool repeat) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The default minifying filter reads mipmaps; with only level 0 uploaded the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return Texture(id);
}

Texture makeAlphaTexture(int width, int height, const std::uint8_t* pixels) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // With the default alignment of 4, rows 5 bytes wide would be read as 8 bytes apart and the
    // picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The value arrives in the red channel, so shaders read it from .r.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return Texture(id);
}

// glGetError clears the flag it returns, and several may be set. The first is reported and the
// rest are drained, so they are not blamed on later calls.
std::string takeError() {
    const GLenum e = glGetError();
    while (glGetError() != GL_NO_ERROR) {
    }
    switch (e) {
    case GL_NO_ERROR: return {};
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: return "GL error " + std::to_string(e);
    }
}

} // namespace bt::gl
