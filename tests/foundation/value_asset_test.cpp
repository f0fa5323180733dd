// Value assets (change events, NaN-aware equality) and value references in both modes, in code
// and as authored content.

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/value_asset.h"
#include "foundation/value_reference.h"
#include "platform/reflect/reflector.h"
#include "support/case_name.h"
#include "support/world.h"

namespace {

using engine::testing::World;
// Checks values that live in shared assets and references that read either a constant of their own
// or such an asset. A write to an asset passes an equality test, is stored, and only then raises
// ValueChanged with the new value. A reference in asset mode passes on the asset's value and event
// but refuses writes; in constant mode it stores writes silently. The later tests author the same
// references as JSON and check both the resulting behaviour and the errors for bad content.
// Starting values are put straight into _value, so that the setup raises nothing.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One write: the value held beforehand, the value passed to SetValue, and whether listeners should
// hear of it.
struct EqualityCase {
    float before, after;
    bool raises;
};

class FloatAssetWrite : public ::testing::TestWithParam<EqualityCase> {};

TEST_P(FloatAssetWrite, RaisesOnlyForARealChange) {
    World w;
    game::FloatAsset asset;
    // Written to the field directly, because SetValue would run the comparison under test during
    // setup.
    asset._value = GetParam().before;
    int raised = 0;
    asset.ValueChanged.Subscribe([&](float) { ++raised; });
    asset.SetValue(GetParam().after);
    EXPECT_EQ(raised, GetParam().raises ? 1 : 0);
}

// Two values count as equal when == says so or when both are NaN. NaN to NaN is therefore silent
// although NaN == NaN is false; without that rule, rewriting NaN would raise each time. Going from
// 0 to -0 is silent too, since == treats them as equal.
INSTANTIATE_TEST_SUITE_P(Cases, FloatAssetWrite,
                         ::testing::Values(EqualityCase{1.0f, 1.0f, false}, EqualityCase{1.0f, 1.5f, true},
                                           EqualityCase{kNaN, kNaN, false}, EqualityCase{1.0f, kNaN, true},
                                           EqualityCase{kNaN, 0.0f, true}, EqualityCase{0.0f, -0.0f, false}),
                         [](const ::testing::TestParamInfo<EqualityCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique, so values such as 1.5 or -0 need
                             // converting.
                             return testnames::Number(info.param.before) + "_to_" + testnames::Number(info.param.after);
                         });

TEST(ValueAssetTest, HandlersSeeTheAssetAlreadyHoldingTheNewValue) {
    World w;
    game::FloatAsset asset;
    asset._value = 1.0f;
    std::vector<std::pair<float, float>> seen;  // (argument, asset value inside the handler)
    // Reading the asset inside the handler shows the order: were the event raised before the
    // store, the second number would still be 1.0.
    asset.ValueChanged.Subscribe([&](float v) { seen.emplace_back(v, asset.Value()); });
    asset.SetValue(1.5f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 1.5f);
    EXPECT_EQ(seen[0].second, 1.5f);
}

TEST(ValueAssetTest, VectorsCompareEveryComponentAndNaNComponentsMatch) {
    World w;
    game::Vector3Asset asset;
    asset._value = {1.0f, kNaN, 3.0f};
    int raised = 0;
    asset.ValueChanged.Subscribe([&](glm::vec3) { ++raised; });
    // Each component is compared by the NaN-aware rule. A plain vector comparison would call these
    // two different because of the NaN in the middle.
    asset.SetValue({1.0f, kNaN, 3.0f});
    EXPECT_EQ(raised, 0);
    // Only the last component differs, so a comparison that stopped early would miss it.
    asset.SetValue({1.0f, kNaN, 3.5f});
    EXPECT_EQ(raised, 1);

    game::StringAsset text;
    text._value = "oak";
    int texts = 0;
    text.ValueChanged.Subscribe([&](std::string) { ++texts; });
    text.SetValue(std::string("oak"));
    // Only this write changes the text; the one before repeats "oak" and must stay silent.
    text.SetValue(std::string("pine"));
    EXPECT_EQ(texts, 1);
}

TEST(ValueReferenceTest, ConstantModeStoresWritesAndNeverRaises) {
    World w;
    // Constructing from a value gives constant mode. The reference still has an event to subscribe
    // to, so users need not know which mode they were given.
    game::FloatReference ref(2.0f);
    int raised = 0;
    ref.ValueChanged().Subscribe([&](float) { ++raised; });
    ref.SetValue(4.0f);
    EXPECT_EQ(ref.Value(), 4.0f);
    EXPECT_EQ(static_cast<float>(ref), 4.0f);
    EXPECT_EQ(raised, 0);
}

TEST(ValueReferenceTest, AssetModeReflectsTheAssetAndRefusesWrites) {
    World w;
    game::FloatAsset asset;
    asset._value = 3.0f;
    game::FloatReference ref(7.0f);
    ref.useValue = false;
    // Both slots are filled by hand here, as code that skips content loading must do. One is read
    // for the value and the other is followed for changes.
    ref.assetReference = &asset;
    ref._assetReference = &asset;
    std::vector<float> heard;
    ref.ValueChanged().Subscribe([&](float v) { heard.push_back(v); });

    EXPECT_EQ(ref.Value(), 3.0f);
    // Changed through the asset, not the reference. The subscriber hears it because ValueChanged()
    // leads to the asset's event in this mode.
    asset.SetValue(5.0f);
    EXPECT_EQ(ref.Value(), 5.0f);
    EXPECT_EQ(heard, std::vector<float>{5.0f});

    // Shared assets are not to be changed through a reference that only reads them. The write is
    // dropped with a warning, and the constant 7 is kept for constant mode.
    ref.SetValue(9.0f);
    EXPECT_EQ(asset.Value(), 5.0f);
    EXPECT_EQ(ref._value, 7.0f) << "neither the asset nor the constant changes";
    EXPECT_TRUE(w.log().Contains(engine::LogLevel::Warning, "You are trying to modify asset reference value!"));
}

TEST(ValueReferenceTest, AssetModeWithoutAnAssetReadsTheConstant) {
    World w;
    game::IntReference ref(11);
    ref.useValue = false;
    // With no asset to read, the value falls back to the constant 11 instead of failing.
    EXPECT_EQ(ref.Value(), 11);
}

// A component holding references, authored in content.
struct StatUser : engine::Component {
    game::FloatReference _speed;
    game::AnimationCurveReference _curve;
    // The names given here are the JSON keys under which a scene sets the two references.
    static void Reflect(engine::Reflector<StatUser>& r) {
        r.Field("_speed", &StatUser::_speed);
        r.Field("_curve", &StatUser::_curve);
    }
};

TEST(ValueReferenceTest, ReferencesAndCurveAssetsLoadFromContent) {
    World w;
    w.types().Component<StatUser>("StatUser");
    // The database takes ownership and hands back a pointer to the base type, hence the cast to
    // the type just created.
    auto* speed = static_cast<game::FloatAsset*>(
        w.content().assets().Add("assets/stats/speed", std::make_unique<game::FloatAsset>()));
    speed->_value = 6.5f;
    auto* curve = static_cast<game::AnimationCurveAsset*>(
        w.content().assets().Add("assets/curves/jump", std::make_unique<game::AnimationCurveAsset>()));
    curve->_value = engine::AnimationCurve::Linear(0, 0, 1, 2);

    std::vector<std::string> errors;
    // _speed turns constant mode off and names its asset. _curve does not mention useValue and
    // gives its keys inline, so it stays in constant mode.
    ASSERT_TRUE(w.Load(R"({"objects": [{"id": "u", "components": [{"type": "StatUser",
        "_speed": {"useValue": false, "assetReference": "assets/stats/speed", "_assetReference": "assets/stats/speed"},
        "_curve": {"_value": {"keys": [{"time": 0, "value": 1}, {"time": 2, "value": 3}]}}}]}]})",
                       &errors))
        << (errors.empty() ? "" : errors.front());
    auto* user = w.Find("u")->GetComponent<StatUser>();
    EXPECT_EQ(user->_speed.Value(), 6.5f);
    // Time 1 is halfway between the keys (0, 1) and (2, 3), which gives 2.
    EXPECT_FLOAT_EQ(user->_curve.Value().Evaluate(1.0f), 2.0f);

    // A bad curve is a content error naming the path.
    EXPECT_FALSE(w.Load(R"({"objects": [{"components": [{"type": "StatUser",
        "_curve": {"_value": {"keys": [{"time": "late"}]}}}]}]})",
                        &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("_curve"), std::string::npos) << errors.front();
}

// The asset is named once and both slots hold it: what the component reads is what it hears
// change. Two different assets would read one and follow the other, so that is an error naming both.
TEST(ValueReferenceTest, OneAssetNameFillsBothSlotsAndTwoDifferentOnesAreAnError) {
    // The members are JSON text placed inside the _speed object, and the error is a part of the
    // message expected from the load.
    struct Case {
        const char* members;
        const char* error;  // "" when it loads
    };
    const Case cases[] = {
        {R"("assetReference": "assets/stats/speed")", ""},
        {R"("_assetReference": "assets/stats/speed")", ""},
        {R"("assetReference": "assets/stats/speed", "_assetReference": "assets/stats/speed")", ""},
        {R"("assetReference": "assets/stats/speed", "_assetReference": "assets/stats/other")",
         "fixture.json: /objects/0/components/0/_speed: \"assetReference\" \"assets/stats/speed\" and \"_assetReference\" "
         "\"assets/stats/other\" disagree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        // A fresh World per case keeps objects, assets and log entries of one case out of the
        // next.
        World w;
        w.types().Component<StatUser>("StatUser");
        auto* speed = static_cast<game::FloatAsset*>(
            w.content().assets().Add("assets/stats/speed", std::make_unique<game::FloatAsset>()));
        // The second asset really exists, so the last case can fail only because the two names
        // differ, not because one cannot be found.
        w.content().assets().Add("assets/stats/other", std::make_unique<game::FloatAsset>());
        std::vector<std::string> errors;
        // The case's members are spliced in after useValue. The closing text then ends _speed, the
        // component, the component list, the object, the object list and the document, in that
        // order.
        const bool loaded = w.Load(std::string(R"({"objects": [{"id": "u", "components": [{"type": "StatUser",
            "_speed": {"useValue": false, )") + c.members + "}}]}]}",
                                   &errors);
        if (*c.error) {
            EXPECT_FALSE(loaded);
            ASSERT_FALSE(errors.empty());
            EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
            // A refused scene has no user to look up, so the rest is for the cases that load.
            continue;
        }
        ASSERT_TRUE(loaded) << (errors.empty() ? "" : errors.front());
        auto* user = w.Find("u")->GetComponent<StatUser>();
        std::vector<float> heard;
        user->_speed.ValueChanged().Subscribe([&](float v) { heard.push_back(v); });
        // One write checks both slots: Value() must read 3 from the asset and the handler must
        // hear 3 once. In the cases naming a single slot this works only if loading filled the
        // other one.
        speed->SetValue(3.0f);
        EXPECT_EQ(user->_speed.Value(), 3.0f);
        EXPECT_EQ(heard, std::vector<float>{3.0f});
    }
}

}  // namespace
