#pragma once
// GlProgram: a linked vertex + fragment program. Shader bodies are written in the GLSL ES 3.00
// subset and get a version line for the context they run on (desktop 3.30 core or ES 3.00).
// Needs a current GL context.

#include <string>
#include <unordered_map>

namespace plat {

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the driver's message in `error` when it cannot.
    bool build(const char* name, const char* vertex_body, const char* fragment_body,
               std::string* error);
    void use() const;
    // Location of a uniform (cached); -1 if the program has none of that name.
    int uniform(const char* name);
    unsigned id() const { return id_; }

  private:
    unsigned id_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace plat
