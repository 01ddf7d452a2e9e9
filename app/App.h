// The program: parses the command line, then runs the game in a window or headless.
#pragma once

namespace tl {
int RunApp(int argc, char** argv);
}
