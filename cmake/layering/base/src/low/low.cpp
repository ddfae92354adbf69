#include "low/low.hpp"

#include "pool_private.hpp"

int low() {
    return pooled();
}
