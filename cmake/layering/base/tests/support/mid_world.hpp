#pragma once
#include "mid/mid.hpp"
#include "support/temp.hpp"
