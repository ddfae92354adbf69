#pragma once
inline constexpr int kTag = 3;
