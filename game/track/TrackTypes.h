/*
 * Declares the single call that registers the track's types.
 */
#pragma once

void registerTrackTypes();
