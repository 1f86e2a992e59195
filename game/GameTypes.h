#pragma once

// Registers every component type of the game with the engine's registry.
void registerGameTypes();
