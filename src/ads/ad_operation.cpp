#include "ads/ad_operation.hpp"

namespace convoy::ads {

// The table is in enum order: an entry out of place would give an operation another's name.
static_assert([] {
    for (std::size_t i = 0; i < kAdOps.size(); ++i) {
        if (static_cast<std::size_t>(kAdOps[i].op) != i) return false;
    }
    return true;
}());

std::optional<AdOp> adOpFromName(std::string_view name) {
    for (const AdOpInfo& info : kAdOps) {
        if (info.name == name) return info.op;
    }
    return std::nullopt;
}

}  // namespace convoy::ads
