/*
 * Finds component types by name and copied objects by their old address, and makes the short names
 * and index numbers that type records carry. The registry stores pointers to the records, not
 * copies, so a record must stay alive, and its name, which is the key, must be final before Add.
 */
#include "engine/core/TypeInfo.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

namespace tl {

std::string ReadableTypeName(const std::type_info& t) {
  int status = 0;
  // The demangler allocates with malloc, hence free as the deleter; if it fails, the mangled name
  // is used instead.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  std::string n = status == 0 && d ? d.get() : t.name();
  size_t colon = n.rfind("::");
  return colon == std::string::npos ? n : n.substr(colon + 2);
}

int NextTypeIndex() {
  static std::atomic<int> next{0};
  return next.fetch_add(1);
}

void RemapTable::Sort() {
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

Trackable* RemapTable::Find(const Trackable* old) const {
  auto it = std::lower_bound(pairs.begin(), pairs.end(), old, [](const auto& p, const Trackable* k) { return p.first < k; });
  return it != pairs.end() && it->first == old ? it->second : nullptr;
}

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

// In hash-map order, so sort the result where order matters.
std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [_, t] : byName_) out.push_back(t);
  return out;
}

void TypeRegistry::Add(TypeInfo* info) { byName_[info->name] = info; }

}  // namespace tl
