#include "app/App.h"

#include <cstdio>
#include <exception>

#include "app/AppServices.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/WindowRunner.h"
#include "scripts/GameTypes.h"

namespace tl {

int RunApp(int argc, char** argv) {
  ParsedCommandLine cmd = ParseCommandLine(argc, argv);
  if (!cmd.run) {
    std::fputs(cmd.out.c_str(), stdout);
    std::fputs(cmd.err.c_str(), stderr);
    return cmd.exitCode;
  }
  RegisterGameTypes();
  try {
    AppServices services;
    std::string error;
    if (!services.Start(cmd.options, error)) {
      std::fprintf(stderr, "treadline: %s\n", error.c_str());
      return 1;
    }
    if (cmd.options.headless) return HeadlessRunner(cmd.options, services).Run();
    return WindowRunner(cmd.options, services).Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "treadline: %s\n", e.what());
    return 1;
  }
}

}  // namespace tl
