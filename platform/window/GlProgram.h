/*
 * Wraps one GL program: Build compiles and links it, Use makes it current, and the Set overloads
 * send uniforms looked up by name. The glUniform calls behind Set write to whichever program is
 * current, not to id_, so Use must come before Set.
 */
#pragma once
// A compiled and linked GL shader program with cached uniform locations.
#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/math.h"

namespace tolvan::gl {

class Program {
public:
    Program() = default;
    ~Program();
    // A copy would hold the same GL name as its original, so copying is ruled out.
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Returns false and fills error with the compiler's log on failure.
    bool Build(std::string_view vertexSource, std::string_view fragmentSource, std::string& error);
    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name);
    void Set(const char* name, const Mat4& m) { glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, &m[0][0]); }
    void Set(const char* name, const glm::mat3& m) { glUniformMatrix3fv(Uniform(name), 1, GL_FALSE, &m[0][0]); }
    // count is the number of Vec4 elements, which must lie contiguously at v: a count of 3 sends
    // twelve floats.
    void Set(const char* name, const Vec4* v, int count) { glUniform4fv(Uniform(name), count, &v[0].x); }
    void Set(const char* name, Vec4 v) { glUniform4f(Uniform(name), v.x, v.y, v.z, v.w); }
    void Set(const char* name, Vec3 v) { glUniform3f(Uniform(name), v.x, v.y, v.z); }
    void Set(const char* name, Vec2 v) { glUniform2f(Uniform(name), v.x, v.y); }
    void Set(const char* name, float f) { glUniform1f(Uniform(name), f); }
    void Set(const char* name, int i) { glUniform1i(Uniform(name), i); }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace tolvan::gl
