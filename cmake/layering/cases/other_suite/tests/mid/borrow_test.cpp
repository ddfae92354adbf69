#include "low/low_rig.hpp"
