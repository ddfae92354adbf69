// The component registry: field kinds deduced from member types, where each
// field lives, and operations called by name with their argument.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine_fixture.hpp"

namespace convoy::engine::testing {
namespace {

using ::testing::ElementsAre;

// A component with one data member for each field kind tested below, plus operations that append
// to `heard`, so a test can check which ones ran, in what order and with what argument.
class Kinds : public Component {
public:
    static constexpr std::string_view kTypeName = "Kinds";

    bool flag = false;
    std::int32_t count = 0;
    float speed = 0.0f;
    std::string word;
    glm::vec3 offset{0.0f};
    Colour tint;
    std::vector<std::string> words;
    std::vector<std::int32_t> prices;
    std::vector<float> times;
    Ref<Object> panel;
    Ref<Probe> probe;
    RefArray<Object> levels;
    RefArray<Probe> probes;
    std::vector<CommandBinding> onClick;

    std::vector<std::string> heard;
    // The result `CanShow` hands back; a test sets it before the call to steer the answer.
    bool answer = false;
    void GamePlayFunc(std::string command) { heard.push_back("GamePlayFunc " + command); }
    void LEVELSFUNCTION(std::int32_t level) { heard.push_back("LEVELSFUNCTION " + std::to_string(level)); }
    void Plain() { heard.push_back("Plain"); }
    bool CanShow() {
        heard.push_back("CanShow");
        return answer;
    }
    // A coroutine: the code up to `co_await` runs inside the call that starts it, and the rest
    // runs once the wait is over. A test can therefore see "Opening step 1" before any frame has
    // passed.
    Sequence Opening() {
        heard.push_back("Opening step 1");
        co_await wait(1);
        heard.push_back("Opening step 2");
    }
};

class Registry : public EngineTest {
protected:
    // Registers the type before any test body runs. `Plain` goes in through `privateOp`, so there
    // is one operation whose `isPublic` is false.
    Registry() {
        world.registry()
            .add<Kinds>("Kinds")
            .field("flag", &Kinds::flag)
            .field("count", &Kinds::count)
            .field("speed", &Kinds::speed)
            .field("word", &Kinds::word)
            .field("offset", &Kinds::offset)
            .field("tint", &Kinds::tint)
            .field("words", &Kinds::words)
            .field("prices", &Kinds::prices)
            .field("times", &Kinds::times)
            .field("panel", &Kinds::panel)
            .field("probe", &Kinds::probe)
            .field("levels", &Kinds::levels)
            .field("probes", &Kinds::probes)
            .field("onClick", &Kinds::onClick)
            .op("GamePlayFunc", &Kinds::GamePlayFunc)
            .op("LEVELSFUNCTION", &Kinds::LEVELSFUNCTION)
            .op("CanShow", &Kinds::CanShow)
            .privateOp("Plain", &Kinds::Plain)
            .sequence("Opening", &Kinds::Opening);
    }
    // Dereferences the lookup without a check, which relies on the constructor having registered
    // exactly the name "Kinds".
    const TypeInfo& info() { return *world.registry().find("Kinds"); }
};

struct FieldCase {
    const char* name;
    FieldKind kind;
    // Returns the address of the member itself, as an independent answer to compare with
    // `FieldInfo::address`. A plain function pointer is enough because the lambdas that fill it
    // capture nothing.
    void* (*member)(Kinds&);
};

// GoogleTest finds this by argument-dependent lookup and prints the field's name instead of the
// raw bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.name;
}

class FieldKinds : public Registry, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldKinds, AreDeducedFromTheMemberTypeAndAddressTheMember) {
    const FieldCase& c = GetParam();
    const FieldInfo* f = info().field(c.name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, c.kind) << fieldKindName(f->kind);
    Kinds& k = world.createObject("K").addComponent<Kinds>();
    EXPECT_EQ(f->address(k), c.member(k));
    // The four reference kinds are expected to have a `bindSite` function, and the other ten are
    // expected to have none.
    const bool isRef = c.kind == FieldKind::ObjectRef || c.kind == FieldKind::ComponentRef ||
                       c.kind == FieldKind::ObjectRefList || c.kind == FieldKind::ComponentRefList;
    EXPECT_EQ(static_cast<bool>(f->bindSite), isRef);
    // Object references name no target type: `panel` must give "" while `probe` and `probes` must
    // give "Probe".
    const bool isComponentRef = c.kind == FieldKind::ComponentRef || c.kind == FieldKind::ComponentRefList;
    EXPECT_EQ(f->targetType, isComponentRef ? "Probe" : "");
}

// Builds the name and the address from one token so they cannot drift apart: `CONVOY_FIELD(flag,
// Bool)` gives "flag", `FieldKind::Bool` and a lambda returning `&k.flag`.
#define CONVOY_FIELD(field, kind)                                            \
    FieldCase {                                                              \
#field, FieldKind::kind, [](Kinds & k) -> void* { return &k.field; } \
    }

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldKinds,
    ::testing::Values(CONVOY_FIELD(flag, Bool), CONVOY_FIELD(count, Int), CONVOY_FIELD(speed, Float),
                      CONVOY_FIELD(word, String), CONVOY_FIELD(offset, Vec3), CONVOY_FIELD(tint, Colour),
                      CONVOY_FIELD(words, StringList), CONVOY_FIELD(prices, IntList),
                      CONVOY_FIELD(times, FloatList), CONVOY_FIELD(panel, ObjectRef),
                      CONVOY_FIELD(probe, ComponentRef), CONVOY_FIELD(levels, ObjectRefList),
                      CONVOY_FIELD(probes, ComponentRefList), CONVOY_FIELD(onClick, Commands)),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

#undef CONVOY_FIELD

TEST_F(Registry, ComponentReferenceFieldsFindAndStoreTheirTargetKind) {
    Object& holder = world.createObject("Holder");
    Kinds& k = holder.addComponent<Kinds>();
    Object& other = world.createObject("Other");
    const FieldInfo& single = *info().field("probe");
    const FieldInfo& list = *info().field("probes");
    // The target type is looked for on the object, so the answer is null until a Probe is added to
    // it.
    EXPECT_EQ(single.findTarget(other), nullptr);
    Probe& p = other.addComponent<Probe>();
    ASSERT_EQ(single.findTarget(other), &p);

    single.assignComponent(single.address(k), &p);
    EXPECT_EQ(k.probe.tryGet(), &p);
    // On a list field each assignment appends and duplicates are kept: two calls with the same
    // Probe leave two entries.
    list.assignComponent(list.address(k), &p);
    list.assignComponent(list.address(k), &p);
    ASSERT_EQ(k.probes.size(), 2u);
    EXPECT_EQ(k.probes[1].tryGet(), &p);
    EXPECT_EQ(k.probes[1].site().field, "probes") << "entries name their list";
}

TEST_F(Registry, OperationsRunByNameWithTheirArgument) {
    Kinds& k = world.createObject("K").addComponent<Kinds>();
    EXPECT_EQ(info().operation("GamePlayFunc")->arg, ArgKind::String);
    EXPECT_EQ(info().operation("LEVELSFUNCTION")->arg, ArgKind::Int);
    EXPECT_EQ(info().operation("Plain")->arg, ArgKind::None);
    EXPECT_FALSE(info().operation("Plain")->isPublic);
    EXPECT_TRUE(info().operation("CanShow")->returnsBool);
    EXPECT_FALSE(info().operation("Plain")->returnsBool);

    EXPECT_TRUE(ComponentRegistry::call(k, "GamePlayFunc", std::string("PAUSEGAME")));
    EXPECT_TRUE(ComponentRegistry::call(k, "LEVELSFUNCTION", std::int32_t{3}));
    // `Plain` is private yet the call by name succeeds, so `call` itself does not enforce
    // `isPublic`.
    EXPECT_TRUE(ComponentRegistry::call(k, "Plain", {}));
    EXPECT_FALSE(ComponentRegistry::call(k, "gameplayfunc", std::string("PAUSEGAME"))) << "names are exact";
    EXPECT_THAT(k.heard, ElementsAre("GamePlayFunc PAUSEGAME", "LEVELSFUNCTION 3", "Plain"));
}

TEST_F(Registry, BoolOperationsReturnTheirAnswer) {
    Kinds& k = world.createObject("K").addComponent<Kinds>();
    // Both answers are tried, since an implementation that returned a constant would pass with one
    // of them.
    for (const bool expected : {true, false}) {
        k.answer = expected;
        std::optional<bool> answer;
        ASSERT_TRUE(ComponentRegistry::call(k, "CanShow", {}, &answer));
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, expected);
    }
    // Starts out holding a value, so the check below proves that calling an operation without a
    // bool result clears it rather than leaving it alone.
    std::optional<bool> none = true;
    ComponentRegistry::call(k, "Plain", {}, &none);
    EXPECT_FALSE(none.has_value());
}

TEST_F(Registry, ASequenceOperationStartsANewCopyEachCall) {
    Kinds& k = world.createObject("K").addComponent<Kinds>();
    EXPECT_TRUE(info().operation("Opening")->isSequence);
    ComponentRegistry::call(k, "Opening", {});
    EXPECT_THAT(k.heard, ElementsAre("Opening step 1"));
    // The second call comes while the first copy is still waiting. Neither replaces the other: two
    // are running, and 60 frames later both have written their second step, hence two "step 1"
    // lines followed by two "step 2" lines.
    ComponentRegistry::call(k, "Opening", {});
    EXPECT_EQ(k.runningSequences(), 2u);
    frames(60);
    EXPECT_THAT(k.heard, ElementsAre("Opening step 1", "Opening step 1", "Opening step 2", "Opening step 2"));
    EXPECT_EQ(k.runningSequences(), 0u);
}

TEST_F(Registry, TypesAreFoundByNameAndByClassAndRegisterOnce) {
    EXPECT_EQ(world.registry().find("Kinds"), &info());
    EXPECT_EQ(world.registry().find(std::type_index(typeid(Kinds))), &info());
    // Lookup is case-sensitive, as it is for operation names.
    EXPECT_EQ(world.registry().find("kinds"), nullptr);
    Kinds& k = world.createObject("K").addComponent<Kinds>();
    EXPECT_EQ(k.typeName(), "Kinds");
    EXPECT_EQ(k.typeInfo(), &info());
    // A repeated registration must throw rather than replace the entry, because `info()` and
    // components hold on to the first `TypeInfo`.
    EXPECT_THROW(world.registry().add<Kinds>("Kinds"), std::logic_error);
    // `create` hands back an owning pointer to a base type; the cast confirms that the object
    // behind it is really a Kinds.
    auto made = info().create();
    EXPECT_NE(dynamic_cast<Kinds*>(made.get()), nullptr);
}

}  // namespace
}  // namespace convoy::engine::testing
