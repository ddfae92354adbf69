#include "side/side.hpp"
