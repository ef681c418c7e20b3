/*
 * Turns one GLSL text into a linked program by compiling it twice, with VERTEX and then FRAGMENT
 * defined below the version header. Build compiles both stages and links them; a failure at any of
 * these steps leaves id_ at 0 and puts the driver's log in the error text. Release serves
 * rebuilding, failed links and destruction alike.
 */
#include "platform/render/gl/gl_program.h"

#include <vector>

#include "platform/core/log.h"

namespace sm::gl {

// GLSL wants #version ahead of other code, so Build puts the stage define after this text.
std::string GlslHeader(GlslDialect d) {
  if (d == GlslDialect::Es300) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  return "#version 330 core\n";
}

Program::~Program() { Release(); }

void Program::Release() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
}

namespace {

GLuint Compile(GLenum stage, const std::string& text, std::string& log) {
  GLuint s = glCreateShader(stage);
  const char* src = text.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
    // The reported length includes the closing zero. With no log, one zeroed byte still makes
    // buf.data() a valid empty string.
    std::vector<char> buf(size_t(n > 1 ? n : 1));
    glGetShaderInfoLog(s, GLsizei(buf.size()), nullptr, buf.data());
    log = buf.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool Program::Build(std::string_view name, std::string_view source, GlslDialect dialect, std::string& error) {
  Release();
  std::string header = GlslHeader(dialect);
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, header + "#define VERTEX\n" + std::string(source), log);
  if (!vs) {
    error = Str("render: vertex shader '", name, "' does not compile: ", log);
    return false;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, header + "#define FRAGMENT\n" + std::string(source), log);
  if (!fs) {
    glDeleteShader(vs);
    error = Str("render: fragment shader '", name, "' does not compile: ", log);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only marked here; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> buf(size_t(n > 1 ? n : 1));
    glGetProgramInfoLog(id_, GLsizei(buf.size()), nullptr, buf.data());
    error = Str("render: shader '", name, "' does not link: ", buf.data());
    Release();
    return false;
  }
  return true;
}

}  // namespace sm::gl
