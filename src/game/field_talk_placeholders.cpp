// Placeholder bodies of the talk window, the yes/no window and the shop until they land
// (delete this file then).
#include "menu/menu_vodx.h"

void CMenuVoDX::DrawTalkWindow() {}
void CMenuVoDX::FaceTalkPartner() {}
void CMenuVoDX::RunChoiceWindow() {}
void CMenuVoDX::UpdateShop() {}
void CMenuVoDX::DrawShop() {}
