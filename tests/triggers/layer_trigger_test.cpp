// MultiLayerTriggerHolder copies and LayerMaskExtensions.

#include <string>
#include <string_view>
#include <vector>

#include "triggers/layer_mask_extensions.h"
#include "triggers/layer_trigger.h"
#include "trigger_world.h"

namespace game::testing {
namespace {

using engine::GameObject;
using Log = std::vector<std::string>;

TEST(LayerMaskExtensions, IncludesTakesTheLayerModulo32) {
    // 0x28 is 8 + 32, so bits 3 and 5 are set and layer 4 between them is not. Layers outside 0 to
    // 31 wrap to the low five bits: 33 lands on bit 1 and -1 on bit 31.
    struct Case {
        std::uint32_t mask;
        int layer;
        bool included;
    };
    for (const Case& c : {Case{1u, 0, true}, Case{1u, 1, false}, Case{0x28u, 3, true}, Case{0x28u, 4, false},
                          Case{0x28u, 5, true}, Case{1u << 31, 31, true}, Case{1u << 31, -1, true},
                          Case{1u << 1, 33, true}, Case{0u, 0, false}})
        EXPECT_EQ(LayerMaskExtensions::Includes(engine::LayerMask{c.mask}, c.layer), c.included)
            << "mask " << c.mask << " layer " << c.layer;
}

// The owner stands away from the origin; the template (a child of an inactive "templates"
// object, so it is no zone itself) is a trigger box with a LayerTrigger counting every layer.
constexpr const char* kHolderScene = R"({"objects": [
    {"id": "owner", "name": "Owner", "position": [10, 0, 0], "components": [
        {"type": "MultiLayerTriggerHolder", "_layerMask": %MASK%, "_layerTriggerTemplate": "#template"}]},
    {"id": "templates", "name": "Templates", "active": false, "children": [
        {"id": "template", "name": "LayerZone", "position": [0, 0, 1], "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
            {"type": "LayerTrigger", "_triggerLayerMask": 4294967295}]}]}]})";

class Holder : public TriggerWorld {
protected:
    // Swaps the mask into the scene text as a decimal number (bits 3 and 5 give 40), loads the
    // scene and returns the owner's component. The copies are expected to exist as soon as this
    // returns.
    MultiLayerTriggerHolder* Make(std::uint32_t mask) {
        const std::string_view text = kHolderScene;
        const std::size_t at = text.find("%MASK%");
        std::string scene(text.substr(0, at));
        // The 6 is the length of the %MASK% marker, so the two must change together.
        scene.append(std::to_string(mask)).append(text.substr(at + 6));
        Load(scene);
        return Find("owner")->GetComponent<MultiLayerTriggerHolder>();
    }
};

TEST_F(Holder, MakesOneCopyPerMaskLayerUnderTheHolderObject) {
    auto* holder = Make((1u << 3) | (1u << 5));
    engine::Transform* parent = holder->LayerTriggersParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->gameObject().Name(), "LayerTriggersHolder");
    EXPECT_EQ(parent->parent(), &holder->transform());
    // Made at the world origin and kept there when attached to the owner.
    EXPECT_EQ(parent->position(), glm::vec3(0, 0, 0));
    // Stops the test here if the count is wrong, since the next lines fetch children 0 and 1 and
    // use them unchecked. They are expected in rising layer order.
    ASSERT_EQ(parent->childCount(), 2);
    EXPECT_EQ(parent->GetChild(0)->gameObject().layer(), 3);
    EXPECT_EQ(parent->GetChild(1)->gameObject().layer(), 5);
    EXPECT_EQ(holder->LayerTriggerObject(3), &parent->GetChild(0)->gameObject());
    EXPECT_EQ(holder->LayerTriggerObject(5), &parent->GetChild(1)->gameObject());
    EXPECT_EQ(holder->LayerTriggerObjects().size(), 2u);
    // Placed by the template's own local pose relative to the holder object.
    EXPECT_EQ(parent->GetChild(0)->position(), glm::vec3(0, 0, 1));

    holder->EnableTriggers(false);
    EXPECT_FALSE(holder->LayerTriggerObject(3)->activeSelf());
    EXPECT_FALSE(holder->LayerTriggerObject(5)->activeSelf());
    holder->EnableTriggers(true);
    // Also requires every parent to be active, which shows that a copy does not hang under the
    // inactive "templates" object.
    EXPECT_TRUE(holder->LayerTriggerObject(3)->activeInHierarchy());
}

TEST_F(Holder, EachCopyMeetsOnlyWhatItsLayerCollidesWith) {
    // Layer 3 does not meet layer 0; layer 5 does.
    auto& matrix = world.engine().project().collisionMatrix;
    // The pair is cleared in both rows, layer 3's bit in row 0 and layer 0's bit in row 3, to keep
    // the matrix symmetric.
    matrix[0] &= ~(1u << 3);
    matrix[3] &= ~1u;
    auto* holder = Make((1u << 3) | (1u << 5));
    Log log3, log5;
    // Both logs subscribe before the body moves, so neither can miss its entry. Every layer is in
    // the template's own mask, which leaves the matrix to tell the copies apart.
    Record(*holder->LayerTriggerObject(3)->GetComponent<LayerTrigger>(), log3);
    Record(*holder->LayerTriggerObject(5)->GetComponent<LayerTrigger>(), log5);
    GameObject* body = Body("B");
    // The centre of both copies' boxes; the body has the default layer 0.
    MoveTo(body, {0, 0, 1});
    Leave(body);
    EXPECT_EQ(log3, Log{});
    EXPECT_EQ(log5, (Log{"enter:B", "exit:B"}));
}

TEST_F(Holder, CopiesFindTheOwnersComponentTwoLevelsUp) {
    auto* holder = Make(1u << 2);
    auto* copyCollider = holder->LayerTriggerObject(2)->GetComponent<engine::Collider>();
    EXPECT_EQ(MultiLayerTriggerHolder::GetComponentInParent<MultiLayerTriggerHolder>(*copyCollider), holder);
    // A collider one level below a root has no second parent.
    GameObject* root = world.Create("Root");
    GameObject* child = world.Create("Child", &root->transform());
    auto* lone = child->AddComponent<engine::SphereCollider>();
    // Every object has a Transform, Root included, so null can only mean that the search does not
    // settle for the first parent.
    EXPECT_EQ(MultiLayerTriggerHolder::GetComponentInParent<engine::Transform>(*lone), nullptr);
}

TEST_F(Holder, EmptyMaskMakesNothing) {
    auto* holder = Make(0);
    EXPECT_EQ(holder->LayerTriggersParent(), nullptr);
    // Not even an empty holder object is left under the owner.
    EXPECT_EQ(holder->transform().childCount(), 0);
    EXPECT_TRUE(holder->LayerTriggerObjects().empty());
}

// Mask 1 asks for a copy on layer 0, so only the absent template can be what prevents it.
TEST_F(TriggerWorld, HolderWithoutATemplateReportsItAndMakesNothing) {
    Load(R"({"objects": [{"id": "owner", "name": "Owner", "components": [
                {"type": "MultiLayerTriggerHolder", "_layerMask": 1}]}]})");
    auto* holder = Find("owner")->GetComponent<MultiLayerTriggerHolder>();
    EXPECT_EQ(holder->LayerTriggersParent(), nullptr);
    // The brackets hold the object's name, "Owner", and not its id, "owner".
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Layer trigger template of [Owner] is missing!"));
}

}  // namespace
}  // namespace game::testing
