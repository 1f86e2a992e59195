#pragma once
// Registers Level (with its LevelType names) and LevelManager.
void registerLevelTypes();
