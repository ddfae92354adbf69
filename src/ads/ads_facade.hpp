#pragma once
// The ad manager facade as screens and scripts use it: every call is recorded
// in the world's AdCallLog (when one is provided) and forwarded to the live
// ad manager. Without one (a scene started directly, a test) a call does
// nothing and a check answers false, instead of failing.

#include <cstddef>
#include <vector>

#include "ads/ad_operation.hpp"

namespace convoy::engine {
class World;
}

namespace convoy::ads {

/// Every facade call made from outside the ad manager, in order.
class AdCallLog {
public:
    void record(AdOp op) { calls_.push_back(op); }
    const std::vector<AdOp>& calls() const { return calls_; }
    /// The calls recorded since `mark` (an earlier size()).
    std::vector<AdOp> since(std::size_t mark) const {
        return {calls_.begin() + static_cast<std::ptrdiff_t>(mark < calls_.size() ? mark : calls_.size()),
                calls_.end()};
    }
    std::size_t size() const { return calls_.size(); }
    void clear() { calls_.clear(); }

private:
    std::vector<AdOp> calls_;
};

class AdsFacade {
public:
    explicit AdsFacade(engine::World& world) : world_(world) {}

    /// Records `op` and runs it on the ad manager; a check's answer, false otherwise.
    bool call(AdOp op);

    // One wrapper per operation of the table in ad_operation.hpp.
#define CONVOY_AD_WRAP_Check(name) \
    bool name() {                  \
        return call(AdOp::name);   \
    }
#define CONVOY_AD_WRAP_Other(name) \
    void name() {                  \
        call(AdOp::name);          \
    }
#define CONVOY_AD_WRAP_ShowBanner(name) CONVOY_AD_WRAP_Other(name)
#define CONVOY_AD_WRAP_HideBanner(name) CONVOY_AD_WRAP_Other(name)
#define CONVOY_AD_WRAP_Action(name) CONVOY_AD_WRAP_Other(name)
#define CONVOY_AD_WRAP(name, kind, where) CONVOY_AD_WRAP_##kind(name)
    CONVOY_AD_OPERATIONS(CONVOY_AD_WRAP)
#undef CONVOY_AD_WRAP
#undef CONVOY_AD_WRAP_Action
#undef CONVOY_AD_WRAP_HideBanner
#undef CONVOY_AD_WRAP_ShowBanner
#undef CONVOY_AD_WRAP_Other
#undef CONVOY_AD_WRAP_Check

private:
    engine::World& world_;
};

}  // namespace convoy::ads
