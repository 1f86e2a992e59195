#pragma once
// Registers ConstVal with its designer fields. Login, start-up, is registered with the game
// types (GameTypes.cpp): it stands above every subsystem.
void registerFoundationTypes();
