// Placeholder bodies of the field windows until the talk window, the yes/no window, the shop
// and the field menu land (delete this file then).
#include "menu/menu_view.h"

void CMenuVoDX::UpdateFieldMenu() {}
int32_t CMenuVoDX::RunFieldMenu() { return 1; }
void CMenuVoDX::DrawTalkWindow() {}
void CMenuVoDX::FaceTalkPartner() {}
void CMenuVoDX::RunChoiceWindow() {}
void CMenuVoDX::UpdateShop() {}
void CMenuVoDX::DrawShop() {}
