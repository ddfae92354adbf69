#include "engine/physics_world.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include <box2d/box2d.h>
#include <fmt/format.h>

#include "engine/collider.hpp"
#include "engine/liveness.hpp"
#include "engine/physics_body.hpp"
#include "engine/world.hpp"

#if defined(__linux__)
// Box2D times each part of every step with gettimeofday for a profile (b2World::GetProfile)
// that nothing here reads: on the desktop that was a tenth of a headless campaign. These
// definitions take the place of its own, which the shared library calls through the symbol
// table. (Elsewhere its timer is already a no-op that reads no clock.)
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
#endif

namespace convoy::engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Below this a box or circle would have no area for the solver.
constexpr float kMinimumHalfExtent = 0.005f;
// A child collider's place on its body is computed from two world poses, so it
// jitters by float noise as the body moves; only a real change rebuilds it.
constexpr float kShapeTolerance = 1e-4f;
constexpr float kPi = 3.14159265358979f;

float wrapAngle(float a) {
    while (a > kPi) a -= 2.0f * kPi;
    while (a <= -kPi) a += 2.0f * kPi;
    return a;
}

// (x, z, yaw) of an object on the ground plane.
glm::vec3 groundPose(const Object& object) {
    const glm::vec3 p = object.transform().position();
    return glm::vec3(p.x, p.z, groundYaw(object.transform().rotation()));
}

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool near(float a, float b) {
    return std::abs(a - b) <= kShapeTolerance * std::max(1.0f, std::abs(a));
}
bool near(const glm::vec2& a, const glm::vec2& b) {
    return near(a.x, b.x) && near(a.y, b.y);
}

Collider* colliderOf(const b2Fixture* fixture) {
    // The solver offers the user data only through a non-const fixture.
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

bool stillThere(const Collider& c) {
    return c.enabledFlag && !c.object().destroyPending() && c.object().activeInHierarchy();
}

using PairKey = std::pair<const Collider*, const Collider*>;
PairKey keyOf(const Collider* a, const Collider* b) {
    return a < b ? PairKey(a, b) : PairKey(b, a);
}
// The keys are kept sorted: a set would allocate a node for each overlap, every step.
bool hasKey(const std::vector<PairKey>& keys, const PairKey& key) {
    return std::binary_search(keys.begin(), keys.end(), key);
}

}  // namespace

float groundYaw(const glm::quat& rotation) {
    const glm::vec3 f = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    return std::atan2(f.x, f.z);
}

// ---------------------------------------------------------------------------

// Below this closing speed a touch is a body settling against something, not a hit.
constexpr float kMinimumImpactSpeed = 0.2f;

struct PhysicsWorld::Impl final : b2ContactFilter, b2QueryCallback, b2ContactListener {
    explicit Impl(World& w) : world(w) {
        for (auto& row : meets) row.set();
        solver.SetContactFilter(this);
        solver.SetContactListener(this);
    }

    // Called inside the solver's step, before it resolves the contact: the
    // velocities are still the ones the bodies came in with.
    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (fa->IsSensor() || fb->IsSensor()) return;
        b2WorldManifold m;
        contact->GetWorldManifold(&m);
        const int count = contact->GetManifold()->pointCount;
        if (count == 0) return;
        b2Vec2 point = m.points[0];
        if (count == 2) point = 0.5f * (m.points[0] + m.points[1]);
        b2Body* a = fa->GetBody();
        b2Body* b = fb->GetBody();
        const b2Vec2 relative =
            b->GetLinearVelocityFromWorldPoint(point) - a->GetLinearVelocityFromWorldPoint(point);
        // The normal points from A to B: closing means B comes back along it.
        const float closing = -b2Dot(relative, m.normal);
        if (closing < kMinimumImpactSpeed) return;
        const glm::vec3 at(point.x, 0.0f, point.y);
        for (b2Body* body : {a, b}) {
            if (auto* owner = reinterpret_cast<PhysicsBody*>(body->GetUserData().pointer))
                owner->noteImpact(closing, at);
        }
    }

    World& world;
    b2World solver{b2Vec2(0.0f, 0.0f)};
    double accumulator = 0.0;
    std::uint64_t steps = 0;
    std::array<std::bitset<kLayers>, kLayers> meets;
    bool refilter = false;

    // What the simulation holds now, in scene order.
    std::vector<PhysicsBody*> bodies;
    std::vector<Collider*> colliders;
    // Stationary colliders with no body, kept apart: they are matched to the scene only when its
    // structure changes, so a level's props cost nothing at a step where nothing changed.
    std::vector<Collider*> fixedColliders;
    b2Body* ground = nullptr;  // carries the stationary shapes, made with the first of them
    std::uint64_t fixedVersion = ~std::uint64_t{0};
    std::uint64_t mark = 0;

    // The last walk of the active scene, redone only when the world's structure
    // changed, and then only under the roots where it changed: a panel switched
    // on walks its own root, not the scene.
    std::uint64_t walkedVersion = ~std::uint64_t{0};
    struct RootWalk {
        const Object* root = nullptr;
        bool walked = false;
        std::uint64_t version = 0;  // the world's structure version when it was walked
        std::vector<Component*> fixed;
        std::vector<PhysicsBody*> bodies;
        std::vector<Collider*> colliders;
        std::vector<Collider*> fixedColliders;
    };
    std::vector<RootWalk> rootWalks;  // in the order of the world's roots
    std::vector<Component*> fixedList;
    std::vector<PhysicsBody*> seenBodies;
    std::vector<Collider*> seenColliders;
    std::vector<Collider*> seenFixed;
    std::vector<PhysicsBody*> nextBodies;  // reused by sync, so a step allocates nothing
    std::vector<Collider*> nextColliders;

    // What a collider with no body under it was last matched from: its fields and every local
    // pose up its chain of parents. The shape is a function of these alone, so while they
    // hold, matching it again would find it as it is; a marker stands still for a whole level
    // and was matched twice a step, its world pose multiplied out each time. Kept beside
    // `colliders`, position for position; each names its collider, so a list that changed
    // only misses.
    struct MatchedFrom {
        static constexpr std::size_t kDepth = 8;
        const Collider* collider = nullptr;
        const b2Fixture* fixture = nullptr;
        const BoxCollider* box = nullptr;
        const CircleCollider* circle = nullptr;
        glm::vec3 extent{0.0f};
        glm::vec3 center{0.0f};
        bool trigger = false;
        std::int32_t layer = 0;
        std::size_t depth = 0;
        std::array<const Object*, kDepth> chain{};
        std::array<glm::vec3, kDepth> position{};
        std::array<glm::quat, kDepth> rotation{};
        std::array<glm::vec3, kDepth> scale{};
    };
    std::vector<MatchedFrom> matchedFrom;
    static bool unchanged(const MatchedFrom& m, const Collider& c);
    static void remember(MatchedFrom& m, const Collider& c);

    // The overlap set: (trigger, other) in the order found, and by unordered key.
    struct Pair {
        Collider* trigger;
        Collider* other;
    };
    std::vector<Pair> pairs;
    std::vector<PairKey> pairKeys;  // sorted
    std::vector<Pair> nextPairs;    // this step's, reused so a step with overlaps allocates nothing
    std::vector<PairKey> nextKeys;

    struct Event {
        bool entry;
        Collider* trigger;
        Collider* other;
        LiveHandle triggerLive;
        LiveHandle otherLive;
    };
    std::vector<Event> events;
    std::vector<Event> delivering;  // the events being dispatched; their buffers trade places each step
    std::vector<b2Fixture*> found;  // query results
    std::vector<b2Fixture*> bodyFixtures;  // the shapes on bodies, this step

    bool meet(int a, int b) const {
        if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return false;
        return meets[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
    }

    // Solid contacts obey the layer matrix as triggers do.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return meet(colliderOf(a)->built_.layer, colliderOf(b)->built_.layer);
    }
    bool ReportFixture(b2Fixture* fixture) override {
        found.push_back(fixture);
        return true;
    }

    void collect();
    void walk(RootWalk& into, Object& root);
    void sync();
    void syncBody(PhysicsBody& body);
    void createBody(PhysicsBody& body);
    void destroyBody(PhysicsBody& body);
    void syncCollider(Collider& collider, MatchedFrom* memo = nullptr);
    void destroyShape(Collider& collider);
    void removeCollider(Collider& collider);
    void dropPairs(const Collider& collider);
    void runFixedUpdates();
    void writeBack();
    void trackOverlaps();
    // The colliders that may be triggers, in event order: a stationary one is rarely a trigger.
    const std::vector<Collider*>& triggerOrder() {
        if (!fixedTriggers) return colliders;
        allColliders = colliders;
        allColliders.insert(allColliders.end(), fixedColliders.begin(), fixedColliders.end());
        return allColliders;
    }
    std::vector<Collider*> allColliders;
    bool fixedTriggers = false;
    void dispatch();
    void deliver(bool entry, Collider& receiver, Collider& argument, const LiveHandle& argumentLive);
};

void PhysicsWorld::Impl::collect() {
    // Nothing switched, added, removed or started since the last walk: its lists still hold.
    const std::uint64_t version = world.structureVersion();
    if (walkedVersion == version) return;
    walkedVersion = version;
    const auto& roots = world.roots();
    // The roots themselves changed (a load, an adoption, a destroy): every root is walked again.
    bool sameRoots = rootWalks.size() == roots.size();
    for (std::size_t i = 0; sameRoots && i < roots.size(); ++i)
        sameRoots = rootWalks[i].root == roots[i].get();
    if (!sameRoots) {
        rootWalks.resize(roots.size());
        for (std::size_t i = 0; i < roots.size(); ++i) {
            rootWalks[i].root = roots[i].get();
            rootWalks[i].walked = false;
        }
    }
    fixedList.clear();
    seenBodies.clear();
    seenColliders.clear();
    seenFixed.clear();
    for (std::size_t i = 0; i < roots.size(); ++i) {
        RootWalk& w = rootWalks[i];
        if (!w.walked || world.structureVersionOf(*roots[i]) > w.version) walk(w, *roots[i]);
        w.version = version;
        fixedList.insert(fixedList.end(), w.fixed.begin(), w.fixed.end());
        seenBodies.insert(seenBodies.end(), w.bodies.begin(), w.bodies.end());
        seenColliders.insert(seenColliders.end(), w.colliders.begin(), w.colliders.end());
        seenFixed.insert(seenFixed.end(), w.fixedColliders.begin(), w.fixedColliders.end());
    }
}

// One root's part of the walk: its objects active in the hierarchy, depth first.
void PhysicsWorld::Impl::walk(RootWalk& into, Object& root) {
    into.walked = true;
    into.fixed.clear();
    into.bodies.clear();
    into.colliders.clear();
    into.fixedColliders.clear();
    auto visit = [&](auto& self, Object& o) -> void {
        if (!o.activeSelf()) return;
        for (const auto& c : o.components()) {
            if (!c->awoken()) continue;
            // Bodies and colliders are the physics itself, with no fixed step of their own: a
            // level's hundreds of props stay off the per-step list.
            if (auto* body = dynamic_cast<PhysicsBody*>(c.get())) {
                into.bodies.push_back(body);
            } else if (auto* collider = dynamic_cast<Collider*>(c.get())) {
                collider->walkedBody_ = collider->attachedBody();
                if (collider->stationary && !collider->walkedBody_) {
                    into.fixedColliders.push_back(collider);
                } else {
                    into.colliders.push_back(collider);
                }
            } else if (c->started() && c->fixedUpdates()) {
                into.fixed.push_back(c.get());
            }
        }
        for (const auto& child : o.children()) self(self, *child);
    };
    visit(visit, root);
}

// Makes the simulation match the walked scene. The walk's lists stay valid for
// the whole step (destroys wait for the end of the frame), and running this a
// second time after fixedUpdate picks up what those calls switched or moved.
void PhysicsWorld::Impl::sync() {
    ++mark;
    nextBodies.clear();
    for (PhysicsBody* b : seenBodies) {
        if (!b->isLive() || !b->object().activeInHierarchy()) continue;
        b->syncMark_ = mark;
        nextBodies.push_back(b);
    }
    for (PhysicsBody* b : bodies) {
        if (b->syncMark_ != mark) destroyBody(*b);
    }
    bodies.swap(nextBodies);
    for (PhysicsBody* b : bodies) syncBody(*b);

    nextColliders.clear();
    const std::uint64_t version = world.structureVersion();
    for (Collider* c : seenColliders) {
        if (!c->isLive() || !c->enabledFlag) continue;
        if (c->activeAt_ != version) {
            if (!c->object().activeInHierarchy()) continue;
            c->activeAt_ = version;
        }
        c->syncMark_ = mark;
        c->sceneOrder_ = nextColliders.size();
        nextColliders.push_back(c);
    }
    for (Collider* c : colliders) {
        if (c->syncMark_ != mark) removeCollider(*c);
    }
    colliders.swap(nextColliders);
    if (matchedFrom.size() < colliders.size()) matchedFrom.resize(colliders.size());
    for (std::size_t i = 0; i < colliders.size(); ++i) syncCollider(*colliders[i], &matchedFrom[i]);

    if (fixedVersion != version) {
        fixedVersion = version;
        nextColliders.clear();
        // After every other collider in event order: their own order among themselves is the scene's.
        // Half the range, so it holds where a size is 32 bits (the browser build) as well.
        const std::size_t base = std::numeric_limits<std::size_t>::max() / 2;
        fixedTriggers = false;
        for (Collider* c : seenFixed) {
            if (!c->isLive() || !c->enabledFlag || !c->object().activeInHierarchy()) continue;
            c->fixedMark_ = mark;
            c->sceneOrder_ = base + nextColliders.size();
            fixedTriggers = fixedTriggers || c->trigger;
            nextColliders.push_back(c);
        }
        for (Collider* c : fixedColliders) {
            // Gone, or now matched with the others (its object came under a body): not built here.
            if (c->fixedMark_ != mark && c->syncMark_ != mark) removeCollider(*c);
        }
        fixedColliders.swap(nextColliders);
        for (Collider* c : fixedColliders) syncCollider(*c);
    }

    for (PhysicsBody* b : bodies) {
        if (b->massDirty_) b->applyMass();
    }
    if (refilter) {
        refilter = false;
        for (const auto* list : {&colliders, &fixedColliders}) {
            for (Collider* c : *list) {
                if (c->fixture_) c->fixture_->Refilter();
            }
        }
    }
}

void PhysicsWorld::Impl::syncBody(PhysicsBody& body) {
    if (!body.body_) {
        createBody(body);
        return;
    }
    b2Body& b = *body.body_;
    body.applyType();
    if (b.GetLinearDamping() != body.linearDamping) b.SetLinearDamping(body.linearDamping);
    if (b.GetAngularDamping() != body.angularDamping) b.SetAngularDamping(body.angularDamping);
    if (b.IsFixedRotation() != body.fixedRotation) body.massDirty_ = true;
    if (b.GetType() == b2_dynamicBody && b.GetMass() != std::max(body.mass, 1e-3f)) body.massDirty_ = true;

    const glm::vec3 pose = groundPose(body.object());
    if (pose == body.syncedPose_) return;
    if (!finite(pose)) {
        world.log().error(
            fmt::format("PhysicsBody on {}: the object's position or heading is not a number; "
                        "the body stays where it was",
                        body.object().path()));
        body.syncedPose_ = pose;
        return;
    }
    // A script moved the object: the body goes there (for a dynamic body, a teleport).
    b.SetTransform(b2Vec2(pose.x, pose.y), -pose.z);
    b.SetAwake(true);
    body.syncedPose_ = pose;
    body.bodyPose_ = glm::vec3(b.GetPosition().x, b.GetPosition().y, b.GetAngle());
}

void PhysicsWorld::Impl::createBody(PhysicsBody& body) {
    glm::vec3 pose = groundPose(body.object());
    if (!finite(pose)) {
        world.log().error(
            fmt::format("PhysicsBody on {}: the object's position or heading is not a number; the body "
                        "starts at the origin",
                        body.object().path()));
        pose = glm::vec3(0.0f);
    }
    b2BodyDef def;
    def.type = body.kinematic ? b2_kinematicBody : b2_dynamicBody;
    def.position.Set(pose.x, pose.y);
    def.angle = -pose.z;
    def.linearDamping = body.linearDamping;
    def.angularDamping = body.angularDamping;
    def.fixedRotation = body.fixedRotation;
    if (!body.kinematic) {
        def.linearVelocity.Set(body.pendingVelocity_.x, body.pendingVelocity_.z);
        def.angularVelocity = -body.pendingAngularVelocity_;
    }
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&body);
    body.body_ = solver.CreateBody(&def);
    body.syncedPose_ = groundPose(body.object());
    body.bodyPose_ = glm::vec3(def.position.x, def.position.y, def.angle);
    body.massDirty_ = true;
}

void PhysicsWorld::Impl::destroyBody(PhysicsBody& body) {
    if (!body.body_) return;
    // Keep the velocity for when the object comes back, as a paused body would.
    body.pendingVelocity_ = body.linearVelocity();
    body.pendingAngularVelocity_ = body.angularVelocity();
    // The solver takes the shapes with the body; their colliders find a new carrier at the next match.
    for (Collider* c : colliders) {
        if (c->owner_ == &body) {
            c->fixture_ = nullptr;
            c->owner_ = nullptr;
        }
    }
    solver.DestroyBody(body.body_);
    body.body_ = nullptr;
}

void PhysicsWorld::Impl::destroyShape(Collider& collider) {
    if (collider.fixture_) {
        b2Body* carrier = collider.fixture_->GetBody();
        if (collider.owner_) collider.owner_->massDirty_ = true;
        if (carrier != collider.staticBody_) carrier->DestroyFixture(collider.fixture_);
        collider.fixture_ = nullptr;
    }
    if (collider.staticBody_) {
        solver.DestroyBody(collider.staticBody_);
        collider.staticBody_ = nullptr;
    }
    collider.owner_ = nullptr;
}

bool PhysicsWorld::Impl::unchanged(const MatchedFrom& m, const Collider& c) {
    if (m.collider != &c || !c.fixture_ || c.fixture_ != m.fixture || c.trigger != m.trigger ||
        c.layer != m.layer || c.center != m.center)
        return false;
    if (m.box ? m.box->size != m.extent : m.circle->radius != m.extent.x) return false;
    const Object* o = &c.object();
    for (std::size_t i = 0; i < m.depth; ++i, o = o->parent()) {
        if (o != m.chain[i]) return false;
        const Transform& t = o->transform();
        if (t.localPosition != m.position[i] || t.localRotation != m.rotation[i] ||
            t.localScale != m.scale[i])
            return false;
    }
    return o == nullptr;
}

void PhysicsWorld::Impl::remember(MatchedFrom& m, const Collider& c) {
    m.collider = nullptr;
    if (m.box == nullptr && m.circle == nullptr) {
        m.box = dynamic_cast<const BoxCollider*>(&c);
        m.circle = m.box ? nullptr : dynamic_cast<const CircleCollider*>(&c);
    }
    if (!m.box && !m.circle) return;  // a kind of collider this does not know: matched every time
    std::size_t depth = 0;
    for (const Object* o = &c.object(); o; o = o->parent(), ++depth) {
        if (depth == MatchedFrom::kDepth) return;  // deeper than kept: matched every time
        const Transform& t = o->transform();
        m.chain[depth] = o;
        m.position[depth] = t.localPosition;
        m.rotation[depth] = t.localRotation;
        m.scale[depth] = t.localScale;
    }
    m.depth = depth;
    m.extent = m.box ? m.box->size : glm::vec3(m.circle->radius, 0.0f, 0.0f);
    m.center = c.center;
    m.trigger = c.trigger;
    m.layer = c.layer;
    m.fixture = c.fixture_;
    m.collider = &c;
}

void PhysicsWorld::Impl::syncCollider(Collider& collider, MatchedFrom* memo) {
    if (collider.stationary && collider.fixture_) return;
    PhysicsBody* owner = collider.walkedBody_;
    if (owner && !owner->body_) owner = nullptr;  // not simulated (yet): the shape stands alone for now
    // Only a shape standing alone is remembered: one on a body is placed in the body's frame,
    // from the body's pose as well, which moves every step.
    if (memo && memo->collider != &collider) {
        memo->collider = nullptr;
        memo->box = nullptr;
        memo->circle = nullptr;
    }
    if (memo && !owner && unchanged(*memo, collider)) return;
    struct Remember {
        MatchedFrom* memo;
        const Collider& collider;
        const bool alone;
        ~Remember() {
            if (!memo) return;
            if (alone && collider.fixture_ && !collider.owner_) {
                remember(*memo, collider);
            } else {
                memo->collider = nullptr;
            }
        }
    } rememberOnReturn{memo, collider, owner == nullptr};
    const Footprint f = collider.footprint();

    Collider::Built want;
    want.kind = f.kind;
    want.halfExtents = glm::max(f.halfExtents, glm::vec2(kMinimumHalfExtent));
    want.trigger = collider.trigger;
    want.layer = collider.layer;
    glm::vec3 staticPose(f.centre.x, f.centre.y, f.yaw);
    if (owner) {
        // The shape's place in the carrying body's frame.
        const glm::vec3 pose = groundPose(owner->object());
        const b2Rot rot(-pose.z);
        const b2Vec2 local = b2MulT(rot, b2Vec2(f.centre.x - pose.x, f.centre.y - pose.y));
        want.centre = glm::vec2(local.x, local.y);
        want.angle = wrapAngle(pose.z - f.yaw);
    }

    const Collider::Built& have = collider.built_;
    const bool same = collider.fixture_ && collider.owner_ == owner && have.kind == want.kind &&
                      have.trigger == want.trigger && have.layer == want.layer &&
                      near(have.halfExtents, want.halfExtents) && near(have.centre, want.centre) &&
                      near(wrapAngle(have.angle - want.angle), 0.0f);
    if (same) {
        if (!owner && collider.staticBody_) {
            const b2Vec2 p = collider.staticBody_->GetPosition();
            if (p.x != staticPose.x || p.y != staticPose.y ||
                collider.staticBody_->GetAngle() != -staticPose.z) {
                collider.staticBody_->SetTransform(b2Vec2(staticPose.x, staticPose.y), -staticPose.z);
            }
        }
        return;
    }

    destroyShape(collider);
    if (!finite(staticPose) || !std::isfinite(want.halfExtents.x) || !std::isfinite(want.halfExtents.y)) {
        world.log().error(
            fmt::format("{} on {}: its position or size is not a number; it is left out of physics",
                        collider.typeName(), collider.object().path()));
        collider.built_ = want;
        return;
    }
    if (want.layer < 0 || want.layer >= kLayers) {
        world.log().error(fmt::format("{} on {}: layer {} is outside 0..{}; it meets nothing",
                                      collider.typeName(), collider.object().path(), want.layer,
                                      kLayers - 1));
    }

    b2Body* carrier = owner ? owner->body_ : nullptr;
    if (!carrier && collider.stationary) {
        // All stationary shapes share one body at the origin, in world coordinates: the solver
        // walks every body at every step, and a level has hundreds of props.
        if (!ground) {
            b2BodyDef def;
            def.type = b2_staticBody;
            ground = solver.CreateBody(&def);
        }
        carrier = ground;
        want.centre = glm::vec2(staticPose.x, staticPose.y);
        want.angle = -staticPose.z;
    }
    if (!carrier) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(staticPose.x, staticPose.y);
        def.angle = -staticPose.z;
        collider.staticBody_ = solver.CreateBody(&def);
        carrier = collider.staticBody_;
    }
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    if (want.kind == Footprint::Kind::Circle) {
        circle.m_radius = want.halfExtents.x;
        circle.m_p.Set(want.centre.x, want.centre.y);
        def.shape = &circle;
    } else {
        box.SetAsBox(want.halfExtents.x, want.halfExtents.y, b2Vec2(want.centre.x, want.centre.y),
                     want.angle);
        def.shape = &box;
    }
    def.isSensor = want.trigger;
    def.density = want.trigger ? 0.0f : 1.0f;
    def.friction = 0.2f;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
    collider.built_ = want;  // before creating: the contact filter reads the layer
    collider.fixture_ = carrier->CreateFixture(&def);
    collider.owner_ = owner;
    if (owner) owner->massDirty_ = true;
}

void PhysicsWorld::Impl::removeCollider(Collider& collider) {
    destroyShape(collider);
    // Gone without an exit: see collider.hpp.
    dropPairs(collider);
}

void PhysicsWorld::Impl::dropPairs(const Collider& collider) {
    std::erase_if(pairs, [&](const Pair& p) {
        if (p.trigger != &collider && p.other != &collider) return false;
        const PairKey key = keyOf(p.trigger, p.other);
        if (auto at = std::lower_bound(pairKeys.begin(), pairKeys.end(), key);
            at != pairKeys.end() && *at == key)
            pairKeys.erase(at);
        return true;
    });
}

void PhysicsWorld::Impl::runFixedUpdates() {
    for (Component* c : fixedList) {
        if (!c->isLive() || !c->object().activeInHierarchy()) continue;
        world.guarded([&] { c->fixedUpdate(kFixedStep); });
    }
}

void PhysicsWorld::Impl::writeBack() {
    for (PhysicsBody* body : bodies) {
        b2Body& b = *body->body_;
        const glm::vec3 now(b.GetPosition().x, b.GetPosition().y, b.GetAngle());
        if (now == body->bodyPose_) continue;  // the solver did not move it
        body->bodyPose_ = now;
        Transform& t = body->object().transform();
        const glm::vec3 p = t.position();
        t.setPosition(glm::vec3(now.x, p.y, now.y));
        // Turn about +y only, keeping any tilt the object has.
        const float delta = -now.z - groundYaw(t.rotation());
        if (delta != 0.0f) t.setRotation(glm::angleAxis(delta, glm::vec3(0.0f, 1.0f, 0.0f)) * t.rotation());
        body->syncedPose_ = groundPose(body->object());
    }
}

// Our own overlap tracking (the solver's sensor contacts end when a body changes
// type and never start between a kinematic body and a static sensor, so a
// frozen truck would leave every marker it stands in).
void PhysicsWorld::Impl::trackOverlaps() {
    std::vector<Pair>& next = nextPairs;
    next.clear();
    bodyFixtures.clear();
    for (const PhysicsBody* body : bodies) {
        if (!body->body_->IsEnabled()) continue;  // out of the tree, as the solver has it
        for (b2Fixture* f = body->body_->GetFixtureList(); f; f = f->GetNext()) bodyFixtures.push_back(f);
    }
    for (Collider* t : triggerOrder()) {
        if (!t->fixture_ || !t->built_.trigger) continue;
        const b2Fixture& tf = *t->fixture_;
        const b2Transform& tx = tf.GetBody()->GetTransform();
        b2AABB box;
        tf.GetShape()->ComputeAABB(&box, tx, 0);
        found.clear();
        if (t->owner_) {
            solver.QueryAABB(this, box);
        } else {
            // A trigger with no body meets only shapes on bodies: the level's static props,
            // however many lie under a long marker, are no candidates, and the few shapes on
            // bodies are looked at directly rather than through the tree that holds all of them.
            // Each is taken where its box, grown by the tree's own margin, meets the trigger's,
            // so the candidates are the ones the tree gives (and the exact test below decides).
            for (b2Fixture* of : bodyFixtures) {
                b2AABB near = of->GetAABB(0);
                near.lowerBound -= b2Vec2(b2_aabbExtension, b2_aabbExtension);
                near.upperBound += b2Vec2(b2_aabbExtension, b2_aabbExtension);
                if (b2TestOverlap(near, box)) found.push_back(of);
            }
        }
        // The tree's order depends on its history; the scene's does not.
        std::sort(found.begin(), found.end(), [](const b2Fixture* a, const b2Fixture* b) {
            return colliderOf(a)->sceneOrder_ < colliderOf(b)->sceneOrder_;
        });
        for (b2Fixture* of : found) {
            Collider* o = colliderOf(of);
            if (o == t || of->GetBody() == tf.GetBody()) continue;
            if (!t->owner_ && !o->owner_) continue;  // two static colliders never pair
            if (!meet(t->built_.layer, o->built_.layer)) continue;
            // Two triggers make one pair, led by the first in scene order.
            if (o->built_.trigger && o->sceneOrder_ < t->sceneOrder_) continue;
            if (!b2TestOverlap(tf.GetShape(), 0, of->GetShape(), 0, tx, of->GetBody()->GetTransform()))
                continue;
            next.push_back(Pair{t, o});
        }
    }

    nextKeys.clear();
    for (const Pair& p : next) nextKeys.push_back(keyOf(p.trigger, p.other));
    std::sort(nextKeys.begin(), nextKeys.end());
    nextKeys.erase(std::unique(nextKeys.begin(), nextKeys.end()), nextKeys.end());
    events.clear();
    for (const Pair& p : pairs) {
        if (!hasKey(nextKeys, keyOf(p.trigger, p.other))) {
            events.push_back(
                Event{false, p.trigger, p.other, p.trigger->liveHandle(), p.other->liveHandle()});
        }
    }
    for (const Pair& p : next) {
        if (!hasKey(pairKeys, keyOf(p.trigger, p.other))) {
            events.push_back(Event{true, p.trigger, p.other, p.trigger->liveHandle(), p.other->liveHandle()});
        }
    }
    pairs.swap(nextPairs);
    pairKeys.swap(nextKeys);
}

void PhysicsWorld::Impl::dispatch() {
    // Handlers may switch objects and colliders off: each is checked as it comes.
    std::vector<Event>& list = delivering;
    list.clear();
    list.swap(events);
    for (const Event& e : list) {
        if (!e.triggerLive.alive() || !e.otherLive.alive()) continue;
        // A collider an earlier handler switched off has left the set already: it
        // reports nothing more (a checkpoint that disables itself pays once).
        if (!stillThere(*e.trigger) || !stillThere(*e.other)) continue;
        deliver(e.entry, *e.trigger, *e.other, e.otherLive);
        if (!e.triggerLive.alive() || !e.otherLive.alive()) continue;
        deliver(e.entry, *e.other, *e.trigger, e.triggerLive);
    }
    list.clear();
}

void PhysicsWorld::Impl::deliver(bool entry, Collider& receiver, Collider& argument,
                                 const LiveHandle& argumentLive) {
    Object& o = receiver.object();
    const LiveHandle objectLive = o.liveHandle();
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        if (!objectLive.alive() || !argumentLive.alive()) return;
        if (o.destroyPending() || !o.activeInHierarchy()) return;
        Component* c = o.components()[i].get();
        if (!c->awoken() || !c->isLive()) continue;
        world.guarded([&] {
            if (entry) {
                c->onTriggerEnter(argument);
            } else {
                c->onTriggerExit(argument);
            }
        });
    }
}

// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(double scaledSeconds) {
    if (!(scaledSeconds > 0.0)) return;  // NaN too
    impl_->accumulator += scaledSeconds;
    // The tolerance keeps 1/120 + 1/120 from falling a hair short of a step.
    for (int taken = 0; impl_->accumulator + 1e-9 >= kFixedStep; ++taken) {
        if (taken == kMaxStepsPerFrame) {
            // A frame longer than the bound (a stall, a huge step) loses the rest
            // instead of catching up without end.
            impl_->accumulator = 0.0;
            break;
        }
        impl_->accumulator -= kFixedStep;
        fixedStep();
    }
}

void PhysicsWorld::fixedStep() {
    Impl& m = *impl_;
    m.collect();
    m.sync();
    m.runFixedUpdates();
    m.sync();
    // A world with nothing in it has nothing to solve (Box2D would still time its empty step).
    if (m.solver.GetBodyCount() > 0)
        m.solver.Step(static_cast<float>(kFixedStep), kVelocityIterations, kPositionIterations);
    ++m.steps;
    m.writeBack();
    m.trackOverlaps();
    m.dispatch();
    (void)world_;
}

std::uint64_t PhysicsWorld::stepsTaken() const {
    return impl_->steps;
}

void PhysicsWorld::setLayersMeet(int a, int b, bool meet) {
    if (a < 0 || b < 0 || a >= kLayers || b >= kLayers) return;
    impl_->meets[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = meet;
    impl_->meets[static_cast<std::size_t>(b)][static_cast<std::size_t>(a)] = meet;
    impl_->refilter = true;
}

bool PhysicsWorld::layersMeet(int a, int b) const {
    return impl_->meet(a, b);
}

bool PhysicsWorld::overlapping(const Collider& a, const Collider& b) const {
    return hasKey(impl_->pairKeys, keyOf(&a, &b));
}

std::vector<Collider*> PhysicsWorld::overlapsOf(const Collider& collider) const {
    std::vector<Collider*> out;
    for (const Impl::Pair& p : impl_->pairs) {
        if (p.trigger == &collider) out.push_back(p.other);
        if (p.other == &collider) out.push_back(p.trigger);
    }
    return out;
}

std::size_t PhysicsWorld::overlapCount() const {
    return impl_->pairs.size();
}

bool PhysicsWorld::touching(const Collider& a, const Collider& b) const {
    if (!a.fixture_ || !b.fixture_) return false;
    for (const b2ContactEdge* e = a.fixture_->GetBody()->GetContactList(); e; e = e->next) {
        const b2Contact* c = e->contact;
        if (!c->IsTouching()) continue;
        const b2Fixture* fa = c->GetFixtureA();
        const b2Fixture* fb = c->GetFixtureB();
        if ((fa == a.fixture_ && fb == b.fixture_) || (fa == b.fixture_ && fb == a.fixture_)) return true;
    }
    return false;
}

namespace {

// The manifold of two shapes at their bodies' poses (polygons and circles only, as colliders make).
bool collideShapes(const b2Fixture& a, const b2Fixture& b, b2Manifold& out) {
    const b2Transform& xa = a.GetBody()->GetTransform();
    const b2Transform& xb = b.GetBody()->GetTransform();
    const b2Shape* sa = a.GetShape();
    const b2Shape* sb = b.GetShape();
    using T = b2Shape::Type;
    if (sa->GetType() == T::e_polygon && sb->GetType() == T::e_polygon) {
        b2CollidePolygons(&out, static_cast<const b2PolygonShape*>(sa), xa,
                          static_cast<const b2PolygonShape*>(sb), xb);
    } else if (sa->GetType() == T::e_polygon && sb->GetType() == T::e_circle) {
        b2CollidePolygonAndCircle(&out, static_cast<const b2PolygonShape*>(sa), xa,
                                  static_cast<const b2CircleShape*>(sb), xb);
    } else if (sa->GetType() == T::e_circle && sb->GetType() == T::e_polygon) {
        b2CollidePolygonAndCircle(&out, static_cast<const b2PolygonShape*>(sb), xb,
                                  static_cast<const b2CircleShape*>(sa), xa);
    } else if (sa->GetType() == T::e_circle && sb->GetType() == T::e_circle) {
        b2CollideCircles(&out, static_cast<const b2CircleShape*>(sa), xa,
                         static_cast<const b2CircleShape*>(sb), xb);
    } else {
        return false;
    }
    return out.pointCount > 0;
}

}  // namespace

PhysicsWorld::Penetration PhysicsWorld::deepestPenetration(const PhysicsBody& body) const {
    Penetration deepest;
    if (!body.body_) return deepest;
    Impl& m = *impl_;
    for (const b2Fixture* f = body.body_->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        const Collider* own = colliderOf(f);
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), 0);
        m.found.clear();
        m.solver.QueryAABB(&m, box);
        for (const b2Fixture* of : m.found) {
            const Collider* o = colliderOf(of);
            if (of->IsSensor() || o->owner_ || of->GetBody() == f->GetBody()) continue;
            if (!m.meet(own->built_.layer, o->built_.layer)) continue;
            b2Manifold manifold;
            if (!collideShapes(*f, *of, manifold)) continue;
            b2WorldManifold world;
            world.Initialize(&manifold, f->GetBody()->GetTransform(), f->GetShape()->m_radius,
                             of->GetBody()->GetTransform(), of->GetShape()->m_radius);
            for (int i = 0; i < manifold.pointCount; ++i) {
                const float depth = -world.separations[i];
                if (depth > deepest.depth) {
                    deepest.depth = depth;
                    deepest.other = o;
                    deepest.point = glm::vec2(world.points[i].x, world.points[i].y);
                }
            }
        }
    }
    return deepest;
}

std::vector<const Collider*> PhysicsWorld::staticSolidsAt(const glm::vec2& point) const {
    Impl& m = *impl_;
    b2AABB box;
    box.lowerBound.Set(point.x - 1e-3f, point.y - 1e-3f);
    box.upperBound.Set(point.x + 1e-3f, point.y + 1e-3f);
    m.found.clear();
    m.solver.QueryAABB(&m, box);
    std::vector<const Collider*> out;
    for (const b2Fixture* f : m.found) {
        const Collider* c = colliderOf(f);
        if (f->IsSensor() || c->owner_) continue;
        if (f->TestPoint(b2Vec2(point.x, point.y))) out.push_back(c);
    }
    std::sort(out.begin(), out.end(),
              [](const Collider* a, const Collider* b) { return a->sceneOrder_ < b->sceneOrder_; });
    return out;
}

void PhysicsWorld::forget(PhysicsBody& body) {
    impl_->destroyBody(body);
    std::erase(impl_->bodies, &body);
    std::erase(impl_->seenBodies, &body);
    for (auto& w : impl_->rootWalks) std::erase(w.bodies, &body);
}

void PhysicsWorld::forget(Collider& collider) {
    impl_->removeCollider(collider);
    std::erase(impl_->colliders, &collider);
    std::erase(impl_->fixedColliders, &collider);
    std::erase(impl_->seenColliders, &collider);
    std::erase(impl_->seenFixed, &collider);
    for (auto& w : impl_->rootWalks) {
        std::erase(w.colliders, &collider);
        std::erase(w.fixedColliders, &collider);
    }
    collider.syncMark_ = 0;
}

namespace {

bool staticSolid(const b2Fixture* fixture) {
    return !fixture->IsSensor() && fixture->GetBody()->GetType() == b2_staticBody;
}

struct NearestStatic final : b2RayCastCallback {
    const b2Fixture* fixture = nullptr;
    b2Vec2 point{0.0f, 0.0f};
    b2Vec2 normal{0.0f, 0.0f};
    float fraction = 1.0f;

    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float at) override {
        if (!staticSolid(f)) return -1.0f;  // look through it
        fixture = f;
        point = p;
        normal = n;
        fraction = at;
        return at;  // only nearer hits from here on
    }
};

struct HoldingStatic final : b2QueryCallback {
    b2Vec2 at{0.0f, 0.0f};
    const b2Fixture* fixture = nullptr;
    bool ReportFixture(b2Fixture* f) override {
        if (!staticSolid(f) || !f->TestPoint(at)) return true;
        fixture = f;
        return false;
    }
};

}  // namespace

std::optional<PhysicsWorld::RayHit> PhysicsWorld::rayCastStatic(glm::vec2 from, glm::vec2 to) const {
    const b2Vec2 a(from.x, from.y), b(to.x, to.y);
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return {};
    // The solver asserts on a ray of no length.
    if ((b - a).LengthSquared() <= 1e-12f) return {};
    NearestStatic nearest;
    impl_->solver.RayCast(&nearest, a, b);
    if (!nearest.fixture) return {};
    return RayHit{colliderOf(nearest.fixture),
                  {nearest.point.x, nearest.point.y},
                  {nearest.normal.x, nearest.normal.y},
                  nearest.fraction};
}

Collider* PhysicsWorld::staticSolidAt(glm::vec2 point) const {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
    HoldingStatic holding;
    holding.at = b2Vec2(point.x, point.y);
    b2AABB box;
    box.lowerBound = holding.at - b2Vec2(1e-3f, 1e-3f);
    box.upperBound = holding.at + b2Vec2(1e-3f, 1e-3f);
    impl_->solver.QueryAABB(&holding, box);
    return holding.fixture ? colliderOf(holding.fixture) : nullptr;
}

}  // namespace convoy::engine
