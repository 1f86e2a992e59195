/*
 * Declares the one call that registers the effect behaviours.
 */
#pragma once

void registerEffectTypes();
