#pragma once
#include "low/low.hpp"
inline int side() {
    return low() + 2;
}
