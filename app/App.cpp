#include "app/App.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <exception>

#include "app/AppServices.h"
#include "app/HeadlessRunner.h"
#include "app/Report.h"
#include "app/Options.h"
#include "app/RecordingHeader.h"
#include "app/WindowRunner.h"
#include "scripts/GameTypes.h"

namespace tl {

namespace {

// What the command line left open is taken from the recording being replayed.
// Returns the folder it made for the replay (removed after the run), or an empty path.
std::filesystem::path FillFromRecording(const RecordingHeader& h, Options& o) {
  if (h.seed && !o.seedGiven) o.seed = *h.seed;
  if (h.fps && !o.fpsGiven) o.fps = *h.fps;
  if (h.width && h.height && !o.sizeGiven) {
    o.width = *h.width;
    o.height = *h.height;
  }
  if (h.sceneIndex && !o.sceneGiven) o.sceneIndex = *h.sceneIndex;
  if (h.frames && !o.lengthGiven) o.frames = *h.frames;
  // The recording's progress replaces the data directory's in memory, and the game saves as it
  // plays: a replay must never write over the player's own progress, so without a --data-dir it
  // plays in a fresh folder of its own.
  if ((h.progress || h.preferences) && o.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec) /
                                ("treadline-replay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir, ec);
    o.dataDir = dir.string();
    std::fprintf(stderr, "treadline: replaying from the recording's progress in %s\n", o.dataDir.c_str());
    return dir;
  }
  return {};
}

}  // namespace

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
    Options& o = cmd.options;
    RecordingHeader header;
    std::filesystem::path replayDir;
    std::string error;
    if (o.headless && !o.inputFile.empty()) {
      if (!RecordingHeader::Read(o.inputFile, header, error)) return failed(error);
      replayDir = FillFromRecording(header, o);
    }
    AppServices services;
    if (!services.Start(o, error)) return failed(error);
    if (!header.empty()) services.StartFrom(header);
    if (!o.recordFile.empty()) services.StartRecording(o);
    int status = o.headless ? HeadlessRunner(o, services).Run() : WindowRunner(o, services).Run();
    if (!services.FinishRecording(o.recordFile) && status == 0) status = 1;
    if (!replayDir.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(replayDir, ec);
    }
    return status;
  } catch (const std::exception& e) {
    return failed(e.what());
  }
}

}  // namespace tl
