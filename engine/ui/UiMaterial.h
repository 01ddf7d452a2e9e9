// What a UI graphic is drawn with beyond its colour: the stencil test against the masks drawn
// before it. Written by property name like any material ("_StencilComp", "_Stencil").
//   _StencilComp  compare function: 8 always (the default), 3 equal, 6 not equal; also
//                 1 never, 2 less, 4 less-equal, 5 greater, 7 greater-equal, 0 no test
//   _Stencil      the reference value; 0 takes the number of masks enclosing the graphic
// A graphic under a mask is drawn with "equal" (inside the mask only) unless its material says
// otherwise; "not equal" draws it everywhere except inside the mask.
#pragma once
#include <string_view>

namespace tl {

template <class T> class TypeBuilder;

struct UiMaterial {
  enum Compare { Disabled = 0, Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6,
                 GreaterEqual = 7, Always = 8 };
  int stencilComp = Always;
  int stencilRef = 0;

  // False (and nothing changes) for a property the UI does not draw with.
  bool SetInt(std::string_view property, int value);
  int GetInt(std::string_view property) const;  // 0 for an unknown property
  bool HasProperty(std::string_view property) const;

  // Does a pixel whose stencil holds `stencil` pass this material's test, as the GPU tests it?
  bool StencilPasses(int stencil) const;

  bool operator==(const UiMaterial&) const = default;
  static void Describe(TypeBuilder<UiMaterial>& t);
};

}  // namespace tl
