/*
 * Turns a vertex and a fragment source into a linked GL program and sends a material's values to
 * its uniforms. Build compiles, links and records the location of every active uniform; the
 * well-known locations and the material slots are both filled from that record. ApplyMaterial in
 * the header walks the slots and hands each value to Apply, which writes to the program in use, so
 * bind this one first.
 */
#include "engine/render/GlProgram.h"

namespace tl {
namespace {

// Returns 0 on failure with the driver's log in `error`. The failed shader is already deleted
// then, so the caller owns only non-zero results.
GLuint Compile(GLenum type, const std::string& src, std::string& error) {
  GLuint s = glCreateShader(type);
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string name, const std::string& vertex, const std::string& fragment, const Shader* shader,
                      std::string& error) {
  name_ = std::move(name);
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) { error = name_ + ": " + error; return false; }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) { glDeleteShader(vs); error = name_ + ": " + error; return false; }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // GL only marks an attached shader for deletion, so both live on until the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  // After a failed link id_ stays set, and the destructor deletes the program.
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    error = name_ + ": link: " + log;
    return false;
  }

  GLint count = 0;
  glGetProgramiv(id_, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char buf[128];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id_, GLuint(i), sizeof buf, &len, &size, &type, buf);
    std::string n(buf, size_t(len));
    // GL reports an array as "name[0]". It is stored as "name", while the location is asked for
    // with the full reported text.
    if (auto b = n.find('['); b != std::string::npos) n.resize(b);
    uniforms_.emplace_back(n, glGetUniformLocation(id_, buf));
  }
  u.viewProj = Uniform("u_ViewProj");
  u.view = Uniform("u_View");
  u.proj = Uniform("u_Proj");
  u.invViewProj = Uniform("u_InvViewProj");
  u.cameraPos = Uniform("u_CameraPos");
  u.lightDir = Uniform("u_LightDir");
  u.lightColor = Uniform("u_LightColor");
  u.ambient = Uniform("u_Ambient");
  u.fogColor = Uniform("u_FogColor");
  u.fogParams = Uniform("u_FogParams");
  u.shadowMap = Uniform("u_ShadowMap");
  u.shadowMatrix = Uniform("u_ShadowMatrix");
  u.shadowParams = Uniform("u_ShadowParams");
  u.keywords = Uniform("u_Keywords");
  u.mainTexST = Uniform("_MainTex_ST");
  u.specular = Uniform("u_Specular");
  u.sunDisc = Uniform("u_SunDisc");

  // glUniform calls act on the program in use. Sampler units are kept with the program, so setting
  // them once is enough.
  glUseProgram(id_);
  int unit = 0;
  if (shader)
    for (auto& p : shader->properties) {
      // Read before the location test, because a program may use these two only through u_Specular
      // or u_SunDisc and have no uniform of the property's own name.
      if (p.name == "_Glossiness") defaultGlossiness_ = p.value.x;
      if (p.name == "_SunSize") defaultSunSize_ = p.value.x;
      GLint loc = Uniform(p.name);
      if (loc < 0) continue;
      // Only textures the program reads take a unit: if the second of three is absent, the first
      // gets 0 and the third 1.
      int texUnit = p.kind == Shader::Kind::Texture ? unit++ : -1;
      if (texUnit >= 0) glUniform1i(loc, texUnit);
      slots_.push_back({p.name, p.kind, p.value, p.texture, loc, texUnit});
    }
  if (u.shadowMap >= 0) glUniform1i(u.shadowMap, 7);  // the shadow map keeps the last unit
  glUseProgram(0);
  return true;
}

// A material's value wins even when it is zero; only a missing name gives the fallback.
float GlProgram::FloatOf(const Material& m, std::string_view name, float fallback) const {
  for (auto& v : m.values())
    if (v.name == name) return v.value.x;
  return fallback;
}

GLint GlProgram::Uniform(std::string_view n) const {
  for (auto& [name, loc] : uniforms_)
    if (name == n) return loc;
  return -1;
}

void GlProgram::Apply(Shader::Kind kind, GLint loc, int unit, const Vec4& v, GLuint tex) const {
  switch (kind) {
    case Shader::Kind::Float:
    case Shader::Kind::Range:
    // Int is sent as a float too, so the shader must declare such a property as float.
    case Shader::Kind::Int: glUniform1f(loc, v.x); break;
    case Shader::Kind::Color:
    case Shader::Kind::Vector: glUniform4f(loc, v.x, v.y, v.z, v.w); break;
    case Shader::Kind::Texture:
      glActiveTexture(GLenum(GL_TEXTURE0 + unit));
      glBindTexture(GL_TEXTURE_2D, tex);
      break;
  }
}

}  // namespace tl
