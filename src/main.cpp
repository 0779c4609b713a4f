/*
 * Publishes the real host in g_host for as long as Shell runs.
 */
#include "os/host.h"
#include "platform/shell.h"
#include "scenes/scenes.h"

int main() {
  os::RealHost real;
  g_host = &real.host();
  Shell shell{Shell::Hooks{RunScene, {}}};
  int rc = shell.Run();
  g_host = nullptr;
  return rc;
}
