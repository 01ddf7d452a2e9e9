#include "engine/io/FieldCodec.h"

#include "engine/io/TypeBuilder.h"

namespace tl {

Color ParseColor(const nlohmann::json& j) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      auto byte = [&](size_t at) { return float(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.f; };
      return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f};
    }
    detail::Expect("a colour \"#rrggbb\" or [r, g, b, a]", j);
  }
  Color c;
  if (!j.is_array() || j.size() < 3 || j.size() > 4) detail::Expect("a colour [r, g, b(, a)]", j);
  c.r = detail::Float(j[0]);
  c.g = detail::Float(j[1]);
  c.b = detail::Float(j[2]);
  c.a = j.size() == 4 ? detail::Float(j[3]) : 1.f;
  return c;
}

void ReadRecord(const TypeInfo& type, void* record, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object()) detail::Expect(("a " + type.name + " record").c_str(), j);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* f = type.Field(it.key());
    if (!f) throw FieldError("unknown field \"" + it.key() + "\" of " + type.name);
    if (!f->alias.empty() && it.key() == f->alias && j.contains(f->name))
      throw FieldError("\"" + f->name + "\" and its older name \"" + f->alias + "\" are both given; keep one");
    try {
      f->read(f->address(record), it.value(), ctx);
    } catch (const FieldError& e) {
      throw FieldError(it.key() + ": " + e.what());
    }
  }
}

nlohmann::json WriteRecord(const TypeInfo& type, const void* record) {
  nlohmann::json out = nlohmann::json::object();
  for (auto& f : type.fields) out[f.name] = f.write(f.address(const_cast<void*>(record)));
  return out;
}

void RemapRecord(const TypeInfo& type, void* record, const RemapTable& map) {
  for (auto& f : type.fields)
    if (f.remap) f.remap(f.address(record), map);
}

}  // namespace tl
