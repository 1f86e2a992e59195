#pragma once
// Registers the economy's behaviours (the balance display and the coin flight).
void registerEconomyTypes();
