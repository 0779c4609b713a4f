#include "os/host.h"
#include "platform/shell.h"

int main() {
  os::RealHost real;
  g_host = &real.host();
  Shell shell;
  int rc = shell.Run();
  g_host = nullptr;
  return rc;
}
