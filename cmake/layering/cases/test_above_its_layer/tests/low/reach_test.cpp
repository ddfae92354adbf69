#include "mid/mid.hpp"
