/*
 * Hands the command line to RunProgram and returns its exit code.
 */
#include "app/Startup.h"

int main(int argc, char **argv) {
  return quorvix::app::RunProgram(argc, argv);
}
