#pragma once
// Registers the panel behaviours and their controls, with the operations buttons call.
void registerPanelTypes();
