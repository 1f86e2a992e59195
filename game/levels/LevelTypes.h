#pragma once
// Registers Level (with its LevelType names), LevelManager and Sky.
void registerLevelTypes();
