#pragma once
// A linked GLSL program with cached uniform locations.
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

#include "platform/window/GlApi.h"

namespace br {

// True when the current context is OpenGL ES (WebGL2 reports itself as OpenGL ES 3.0).
bool glContextIsEs();

// `source` with the first line chosen for the context: "#version 330 core" on desktop OpenGL,
// "#version 300 es" and default precisions on OpenGL ES. The game's shaders are written once, in
// the common subset, starting with their desktop version line, which this replaces.
std::string withShaderHeader(std::string_view source, bool es);

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Compiles and links for the current context; false with the driver's log in `error`.
    bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
    void use() const { glUseProgram(program_); }
    GLuint id() const { return program_; }

    void set(const char* name, int v);
    void set(const char* name, float v);
    void set(const char* name, const glm::vec2& v);
    void set(const char* name, const glm::vec3& v);
    void set(const char* name, const glm::vec4& v);
    void set(const char* name, const glm::mat4& v);

private:
    GLint location(const char* name);
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace br
