#include "mid/mid.hpp"
#include "support/mid_world.hpp"
