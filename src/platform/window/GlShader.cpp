/*
 * Turns a pair of GLSL sources into a linked program and feeds its uniforms. build() passes both
 * sources through withShaderHeader() and compile(), then links the two stages; the first step that
 * fails fills the error text and ends the build. After that, use() has to make the program current
 * before set() is called, because glUniform* writes to whichever program is in use.
 */
#include "platform/window/GlShader.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace br {

namespace {

// The driver's message for a shader or a program that failed.
template <class GetIv, class GetLog>
std::string infoLog(GLuint object, GetIv getIv, GetLog getLog) {
    GLint len = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte, so that a reported length of 0 gives an empty string and not a
    // read past an empty buffer.
    std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
    getLog(object, len, nullptr, log.data());
    return log.data();
}

GLuint compile(GLenum type, const char* source, std::string& error) {
    const std::string text = withShaderHeader(source, glContextIsEs());
    const char* src = text.c_str();
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log belongs to the shader object, so it is read before the delete below.
        error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
                infoLog(s, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

bool glContextIsEs() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::string_view(version).starts_with("OpenGL ES");
}

std::string withShaderHeader(std::string_view source, bool es) {
    // ES has no default precision for floats in fragment shaders, nor for shadow samplers anywhere.
    constexpr std::string_view kDesktop = "#version 330 core\n";
    constexpr std::string_view kEs =
        "#version 300 es\n"
        "precision highp float;\n"
        "precision highp int;\n"
        "precision highp sampler2DShadow;\n";
    if (source.starts_with("#version")) {
        const size_t end = source.find('\n');
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
    }
    std::string out(es ? kEs : kDesktop);
    out += source;
    return out;
}

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

bool GlShader::build(const char* vs, const char* fs, std::string& error) {
    const GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    const GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, v);
    glAttachShader(program_, f);
    glLinkProgram(program_);
    // Shaders still attached are only marked for deletion here; GL frees them along with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "link: " + infoLog(program_, glGetProgramiv, glGetProgramInfoLog);
        // program_ keeps the name of the program that failed, and the destructor deletes it.
        return false;
    }
    return true;
}

GLint GlShader::location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    const GLint l = glGetUniformLocation(program_, name);
    // A name the program lacks is kept as -1, so the driver is asked once; glUniform* ignores
    // location -1.
    locations_[name] = l;
    return l;
}

void GlShader::set(const char* n, int v) {
    glUniform1i(location(n), v);
}
void GlShader::set(const char* n, float v) {
    glUniform1f(location(n), v);
}
void GlShader::set(const char* n, const glm::vec2& v) {
    glUniform2fv(location(n), 1, glm::value_ptr(v));
}
void GlShader::set(const char* n, const glm::vec3& v) {
    glUniform3fv(location(n), 1, glm::value_ptr(v));
}
void GlShader::set(const char* n, const glm::vec4& v) {
    glUniform4fv(location(n), 1, glm::value_ptr(v));
}
void GlShader::set(const char* n, const glm::mat4& v) {
    glUniformMatrix4fv(location(n), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace br
