#include "low/low.hpp"
#include "mid/mid.hpp"
#include "side/tags.hpp"

int main() {
    return mid() + kTag - low() - 4;
}
