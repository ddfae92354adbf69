#pragma once
#include "low/low.hpp"
inline int mid() {
    return low() + 1;
}
