/*
 * Declares the registration of the crowd components, GroupView and GroupPositionJson.
 */
#pragma once

void registerCrowdTypes();
