#include "support/mid_world.hpp"
