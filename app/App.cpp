#include "app/App.h"

#include "scripts/GameTypes.h"

namespace tl {

int RunApp(int argc, char** argv) {
  RegisterGameTypes();
  return 0;
}

}  // namespace tl
