/*
 * Declares the one call that registers the fighter types.
 */
#pragma once

void registerFighterTypes();
