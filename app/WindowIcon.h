#pragma once
// The window's icon: the desktop's 64 x 64 icon (packaging/icons), built into the executable.
#include <cstdint>
#include <span>

std::span<const std::uint8_t> windowIconPng();
