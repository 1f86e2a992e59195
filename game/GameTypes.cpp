#include "game/GameTypes.h"

void registerGameTypes() {}
