#pragma once
#include "low/low.hpp"
inline constexpr int kTag = 3;
