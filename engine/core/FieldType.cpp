/*
 * Walks a copied value by its described shape and points each reference whose target was also
 * copied at the copy.
 */
#include "engine/core/FieldType.h"

#include "engine/core/TypeInfo.h"

namespace tl {

void RemapValue(const FieldType& type, void* value, const RemapTable& map) {
  if (!type.hasRefs) return;
  switch (type.shape) {
    case FieldType::Shape::Ref:
      // A null reference, or one whose target is not in the map, stays as it is.
      if (Trackable* target = type.refGet(value))
        if (Trackable* copy = map.Find(target)) type.refSet(value, copy);
      break;
    case FieldType::Shape::List:
      for (size_t i = 0, n = type.listSize(value); i < n; ++i) RemapValue(*type.element, type.listAt(value, i), map);
      break;
    case FieldType::Shape::Record:
      for (const FieldInfo& f : type.record().fields) RemapValue(*f.type, f.address(value), map);
      break;
    default: break;
  }
}

}  // namespace tl
