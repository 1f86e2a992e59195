#include "game/ui/Panel.h"

#include "game/ui/PanelManager.h"

void Panel::onClose() { d3UI.clear(); }

void Panel::close() {
    if (const PanelRes* res = Name()) PanelManager::Close(*res);
}
