#pragma once

namespace quorvix::app {

// Starts the program: settings identity, imaging start-up, then the main window, modally.
class CQuorvixApp {
public:
  // Returns the process exit code.
  int InitInstance(int argc, char **argv);
};

} // namespace quorvix::app
