#include "low/low.hpp"
#include "low_rig.hpp"
#include "support/temp.hpp"
