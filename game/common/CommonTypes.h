#pragma once
// Registers the shared building blocks: the 3D number text, the update hub and the node pool.
void registerCommonTypes();
