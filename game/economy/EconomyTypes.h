#pragma once
// Registers the economy's behaviours (the balance display).
void registerEconomyTypes();
