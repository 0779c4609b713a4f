// Placeholder bodies of the field menu until it lands (delete this file then).
#include "menu/menu_vodx.h"

void CMenuVoDX::UpdateFieldMenu() {}
int32_t CMenuVoDX::RunFieldMenu() { return 1; }
