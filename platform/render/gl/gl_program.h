#pragma once
/// A linked GL program built from one GLSL source that compiles both as desktop GL 3.3 core and as GLES 3.
///
/// Sources are written in the common subset (in/out, texture(), layout locations on vertex inputs) without a
/// #version line; the header for the running context is put in front, with "#define VERTEX" or "#define
/// FRAGMENT" to pick the stage. Needs a current GL context.
#include "platform/render/gl/gl_api.h"

#include <string>
#include <string_view>

namespace sm::gl {

enum class GlslDialect { Desktop330, Es300 };

/// The version header (and default precision for ES) for a dialect.
[[nodiscard]] std::string GlslHeader(GlslDialect d);

class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  /// Compiles and links `source`; on failure `error` holds the stage, the program name and the driver's log.
  [[nodiscard]] bool Build(std::string_view name, std::string_view source, GlslDialect dialect,
                           std::string& error);
  void Use() const { glUseProgram(id_); }
  [[nodiscard]] GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  [[nodiscard]] GLuint id() const { return id_; }
  /// Deletes the program (context must be current).
  void Release();

 private:
  GLuint id_ = 0;
};

}  // namespace sm::gl
