/*
 * Builds a GL program from two shader bodies and looks up its uniforms. build() sends each body
 * through compile(), which puts the line from prelude() in front, then links both and replaces the
 * held program only on success. use() and uniform() work on that program, so build() has to
 * succeed first.
 */
#include "platform/render/gl/gl_shader.h"

#include <epoxy/gl.h>

namespace plat {
namespace {

std::string prelude() {
    // ES contexts need the precision line; the bodies themselves are the same.
    if (epoxy_is_desktop_gl()) return "#version 330 core\n";
    return "#version 300 es\nprecision highp float;\nprecision mediump int;\n";
}

// Returns 0 on failure, with the shader deleted and the driver's log in `log` if given. GLSL wants
// #version ahead of other code, so a body must not carry its own.
unsigned compile(GLenum kind, const char* body, std::string* log) {
    const std::string src = prelude() + body;
    const char* text = src.c_str();
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::string msg(static_cast<size_t>(len > 0 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, msg.data());
        if (log) *log = msg;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* name, const char* vertex_body, const char* fragment_body,
                      std::string* error) {
    std::string log;
    const unsigned vs = compile(GL_VERTEX_SHADER, vertex_body, &log);
    if (!vs) {
        if (error) *error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    const unsigned fs = compile(GL_FRAGMENT_SHADER, fragment_body, &log);
    if (!fs) {
        glDeleteShader(vs);
        if (error) *error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked here and goes with the program, so the failure path below
    // deletes just the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string msg(static_cast<size_t>(len > 0 ? len : 1), '\0');
        glGetProgramInfoLog(p, len, nullptr, msg.data());
        glDeleteProgram(p);
        if (error) *error = std::string(name) + " link: " + msg;
        return false;
    }
    // A failed build returns before this, so the earlier program and its locations stay usable.
    // Locations hold for one linked program, hence the clearing.
    if (id_) glDeleteProgram(id_);
    id_ = p;
    uniforms_.clear();
    return true;
}

void GlProgram::use() const {
    glUseProgram(id_);
}

int GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const int loc = glGetUniformLocation(id_, name);
    // A -1 is cached too: a missing name is asked of the driver once per build.
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace plat
