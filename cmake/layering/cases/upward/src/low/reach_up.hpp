#pragma once
#include "mid/mid.hpp"
