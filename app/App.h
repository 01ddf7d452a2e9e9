// The program: parses the command line, then plays the game in a window or runs it headless
// (docs/HARNESS.md). Returns the exit status: 0 ok, 1 a load or run-time error, 2 a bad argument.
#pragma once

namespace tl {
int RunApp(int argc, char** argv);
}
