/*
 * Wires the settings record's address fields to its own members.
 */
#include "platform/system_record.h"

System::System() {
  // Cannot dangle through copying: the atomic members make System non-copyable.
  display.configValuesAddress = &display.configValues;
  input.padButtonMapAddress = input.padButtonMap;
}

System::~System() = default;
