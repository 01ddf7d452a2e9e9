#include "app/App.h"

#include <cstdio>
#include <exception>

#include "app/AppServices.h"
#include "app/HeadlessRunner.h"
#include "app/Report.h"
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
  // A headless run always leaves a report, even one that could not start.
  auto failed = [&](const std::string& message) {
    std::fprintf(stderr, "treadline: %s\n", message.c_str());
    if (cmd.options.headless) {
      Report report;
      report.errors.push_back(message);
      std::string error;
      if (!report.Write(cmd.options.reportFile, &error)) std::fprintf(stderr, "treadline: %s\n", error.c_str());
    }
    return 1;
  };
  try {
    AppServices services;
    std::string error;
    if (!services.Start(cmd.options, error)) return failed(error);
    if (cmd.options.headless) return HeadlessRunner(cmd.options, services).Run();
    return WindowRunner(cmd.options, services).Run();
  } catch (const std::exception& e) {
    return failed(e.what());
  }
}

}  // namespace tl
