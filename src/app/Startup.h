#pragma once

namespace quorvix::app {

// Starts the program: the application object and the settings' identity, then the main
// window, run modally and destroyed. Returns the process exit code.
int RunProgram(int argc, char **argv);

} // namespace quorvix::app
