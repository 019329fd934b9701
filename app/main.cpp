#include "app/Application.h"

// The command line is ignored. Returns 0 in every case: start-up failures have been reported.
int main(int, char**) {
  Application app;
  if (app.Init()) {
    app.Run();
    app.Shutdown();
  }
  return 0;
}
