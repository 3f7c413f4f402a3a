#include "app/CQuorvixApp.h"

int main(int argc, char **argv) {
  quorvix::app::CQuorvixApp app;
  return app.InitInstance(argc, argv);
}
