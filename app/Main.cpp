/*
 * Starts the program by handing the command line to RunApp.
 */
#include "app/App.h"

int main(int argc, char** argv) { return tl::RunApp(argc, argv); }
