#include "low/pool_private.hpp"
