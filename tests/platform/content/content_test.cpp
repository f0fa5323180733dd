// Content loading: fields of every kind, references, templates, and strict errors that name the
// file and the JSON path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "content_folder_test.h"
#include "platform/core/engine.h"
#include "platform/content/content.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Writes small JSON scenes, prefabs and assets into a content folder, runs them through the
// loader, then checks the objects it built or the error text it returned. The types at the top
// stand in for game types: their Reflect functions list what JSON may set or call, and the
// fixture's Prepare registers them under the names used in "type" and "$type". A test passes scene
// text to Build, checks the returned errors first, and then reads the result from the shared scene
// member. Asset failures are also collected in the asset store's own error list. The files Prepare
// writes are shared, so changing a value there changes what later expectations must say.
enum class Tool { Axe, Pickaxe, Pump };

class Item : public Asset {
public:
    // Registered as a method so that an event authored in a scene can call it on an asset;
    // ReadsEveryFieldKind sees it take iron from 7 to 8.
    void Bump() { ++_amount; }
    int _amount = 0;
    std::string _label;
    // Written in JSON as a content path without the .json ending. Prepare makes wood and iron
    // point at each other, so a path may have to resolve while its asset is still being loaded.
    Item* _next = nullptr;
    static void Reflect(Reflector<Item>& r) {
        r.Field("_amount", &Item::_amount).Field("_label", &Item::_label).Field("_next", &Item::_next);
        r.Method("Bump", &Item::Bump);
    }
};

// An asset that checks its own data once loaded.
class Checked : public Asset {
public:
    int _min = 0, _max = 0;
    // Runs once the fields hold their JSON values, so it can compare them. Reporting an error here
    // makes the whole load fail: 3 and 1 are rejected, 1 and 3 pass, and equal values pass too.
    void OnLoaded(LoadContext& ctx) override {
        if (_min > _max) ctx.Error("_min is above _max");
    }
    static void Reflect(Reflector<Checked>& r) { r.Field("_min", &Checked::_min).Field("_max", &Checked::_max); }
};

// A plain value used inside both a vector and an optional. Its asset pointer checks that
// references are resolved in nested objects, not just in a component's own fields.
struct Price {
    Item* _item = nullptr;
    int _amount = 0;
    static void Reflect(Reflector<Price>& r) { r.Field("_item", &Price::_item).Field("_amount", &Price::_amount); }
};

// Everything owns steps through unique_ptr<Step>, so the virtual destructor is needed to delete a
// WaitStep correctly. It also makes the type polymorphic, which the dynamic_cast in
// ReadsEveryFieldKind depends on.
struct Step {
    virtual ~Step() = default;
    std::string _id;
    static void Reflect(Reflector<Step>& r) { r.Field("_id", &Step::_id); }
};
struct WaitStep : Step {
    float _seconds = 0;
    // Base<Step>() brings in the inherited _id, so a single JSON object can set both _id and
    // _seconds.
    static void Reflect(Reflector<WaitStep>& r) { r.Base<Step>().Field("_seconds", &WaitStep::_seconds); }
};

// Not a Component itself. A Ref to it is filled by finding a component on the named object that
// implements it.
class ITarget {
public:
    virtual ~ITarget() = default;
    virtual int Value() const = 0;
};

class Target : public Component, public ITarget {
public:
    int _value = 3;
    // Left out of Reflect, so it is run-time state that JSON does not set. The tests use it to
    // tell which object an event reached.
    int hits = 0;
    // A running sum of the arguments given to Add, not the latest one: 5 and then 10 leave 15.
    int last = 0;
    int Value() const override { return _value; }
    void Hit() { ++hits; }
    void Add(int v) { last += v; }
    static void Reflect(Reflector<Target>& r) {
        r.Field("_value", &Target::_value).Method("Hit", &Target::Hit).Method("Add", &Target::Add);
    }
};

class Everything : public Component {
public:
    bool _flag = false;
    int _count = 0;
    float _speed = 0;
    std::string _name;
    Tool _tool = Tool::Axe;
    glm::vec3 _offset{0};
    // glm::quat takes w first, so this is the identity rotation. JSON gives the field as three
    // angles in degrees instead, such as [0, 90, 0].
    glm::quat _turn{1, 0, 0, 0};
    Color _tint;
    LayerMask _mask;
    Ref<GameObject> _object;
    Ref<Transform> _transform;
    Ref<Target> _target;
    Ref<ITarget> _iface;
    // Has the same C++ type as _object, but JSON fills it with a prefab path rather than a "#id"
    // of an object in the scene.
    Ref<GameObject> _template;
    Item* _item = nullptr;
    std::vector<int> _numbers;
    std::vector<Price> _prices;
    std::optional<Price> _maybe;
    // The "$type" member of each array entry picks the concrete class to create, so one list can
    // mix different kinds of step.
    std::vector<std::unique_ptr<Step>> _steps;
    // Holds calls authored in JSON. A call with no "argument" passes on the value given to Invoke,
    // while one with an "argument" uses that constant.
    EditorEvent<int> _onDone;
    static void Reflect(Reflector<Everything>& r) {
        r.Field("_flag", &Everything::_flag)
            .Field("_count", &Everything::_count)
            .Field("_speed", &Everything::_speed)
            .Field("_name", &Everything::_name)
            .Field("_tool", &Everything::_tool)
            .Field("_offset", &Everything::_offset)
            .Field("_turn", &Everything::_turn)
            .Field("_tint", &Everything::_tint)
            .Field("_mask", &Everything::_mask)
            .Field("_object", &Everything::_object)
            .Field("_transform", &Everything::_transform)
            .Field("_target", &Everything::_target)
            .Field("_iface", &Everything::_iface)
            .Field("_template", &Everything::_template)
            .Field("_item", &Everything::_item)
            .Field("_numbers", &Everything::_numbers)
            .Field("_prices", &Everything::_prices)
            .Field("_maybe", &Everything::_maybe)
            .Field("_steps", &Everything::_steps)
            .Field("_onDone", &Everything::_onDone);
    }
};

class ContentTest : public engine::testing::ContentFolderTest {
protected:
    ContentTest() : ContentFolderTest("th_content_") {}
    // Registers the types and layer names that the JSON below and in the tests refers to, then
    // writes the shared files. A name used in a scene must match the string registered here, not
    // the C++ identifier.
    void Prepare() override {
        auto& t = engine->types();
        t.Asset<Item>("Item");
        t.Asset<Checked>("Checked");
        t.Record<Price>("Price");
        t.Record<Step>("Step");
        t.Record<WaitStep>("WaitStep");
        t.Interface<ITarget>("ITarget");
        t.Component<Target>("Target");
        t.Component<Everything>("Everything");
        // The registered name differs from the C++ one, and it is the registered one that appears
        // in errors: the UnknownEnumValue case expects "unknown ToolType value".
        t.Enum<Tool>("ToolType", {{"Axe", Tool::Axe}, {"Pickaxe", Tool::Pickaxe}, {"Pump", Tool::Pump}});
        // Content names layers by text, and these slots give the numbers. "Player" becomes layer
        // 6, and the mask ["Ground", "Player"] becomes 8 + 64 = 72.
        engine->project().layers[3] = "Ground";
        engine->project().layers[6] = "Player";
        Write("assets/items/wood.json", R"({"type": "Item", "_amount": 5, "_label": "Wood", "_next": "assets/items/iron"})");
        Write("assets/items/iron.json", R"({"type": "Item", "_amount": 7, "_next": "assets/items/wood"})");
        Write("prefabs/piece.json", R"({"id": "root", "name": "Piece", "components": [{"type": "Target", "_value": 9}],
                                        "children": [{"id": "inner", "name": "Inner"}]})");
    }
};

// Loads one scene that sets a field of each kind in Everything, then compares the results one by
// one. Object "a" refers to "b", which comes later in the file, so references must also resolve
// forwards.
TEST_F(ContentTest, ReadsEveryFieldKind) {
    auto errors = Build(R"({"objects": [
      {"id": "a", "name": "A", "layer": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [
        {"type": "Target", "_value": 4},
        {"type": "Everything", "_flag": true, "_count": 3, "_speed": 1.5, "_name": "n", "_tool": "Pickaxe",
         "_offset": [1, 2, 3], "_turn": [0, 90, 0], "_tint": "#FF000080", "_mask": ["Ground", "Player"],
         "_object": "#b", "_transform": "#b", "_target": "#a:Target", "_iface": "#a", "_template": "prefabs/piece",
         "_item": "assets/items/wood", "_numbers": [1, 2], "_prices": [{"_item": "assets/items/iron", "_amount": 2}],
         "_maybe": null, "_steps": [{"$type": "WaitStep", "_id": "w", "_seconds": 2}],
         "_onDone": [{"target": "#a:Target", "method": "Hit"}, {"target": "#a:Target", "method": "Add"},
                     {"target": "#a:Target", "method": "Add", "argument": 10}, {"target": "#b", "method": "SetActive", "argument": false},
                     {"target": "assets/items/iron", "method": "Bump"}]}
       ]},
      {"id": "b", "name": "B"}
    ]})");
    // Stops the test here on failure, because the lines below dereference roots and components
    // that a failed build would not provide. The message is evaluated only on failure, so front()
    // is not called on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    GameObject& a = *scene->roots()[0];
    EXPECT_EQ(a.layer(), 6);
    EXPECT_NEAR(a.transform().forward().x, 1.0f, 1e-5f) << "yaw +90 turns +Z into +X";
    auto* e = a.GetComponent<Everything>();
    auto* target = a.GetComponent<Target>();
    EXPECT_TRUE(e->_flag);
    EXPECT_EQ(e->_tool, Tool::Pickaxe);
    // The last two hex digits are alpha: 0x80 is 128, so the result is 128 / 255, about 0.502.
    EXPECT_FLOAT_EQ(e->_tint.a, 128.0f / 255.0f);
    EXPECT_EQ(e->_mask.value, (1u << 3) | (1u << 6));
    GameObject& b = *scene->roots()[1];
    EXPECT_EQ(e->_object.Get(), &b);
    EXPECT_EQ(e->_transform.Get(), &b.transform());
    EXPECT_EQ(e->_target.Get(), target);
    EXPECT_EQ(e->_iface->Value(), 4) << "an interface reference finds the implementing component";
    ASSERT_TRUE(e->_template);
    EXPECT_EQ(e->_template->Name(), "Piece");
    ASSERT_NE(e->_item, nullptr);
    EXPECT_EQ(e->_item->_label, "Wood");
    // Going wood, iron, wood must return to the same pointer, so one path gives one shared object
    // rather than a fresh copy for each reference.
    EXPECT_EQ(e->_item->_next->_next, e->_item) << "assets may refer to each other";
    EXPECT_EQ(e->_prices[0]._item->_amount, 7);
    EXPECT_FALSE(e->_maybe.has_value());
    auto* wait = dynamic_cast<WaitStep*>(e->_steps[0].get());
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->_id, "w");
    EXPECT_FLOAT_EQ(wait->_seconds, 2.0f);

    // Runs all five authored calls: Hit, Add with 5, Add with 10, SetActive(false) on "b", and
    // Bump on iron. The check above that iron holds 7 must come before this, since Bump changes it
    // to 8.
    e->_onDone.Invoke(5);
    EXPECT_EQ(target->hits, 1);
    EXPECT_EQ(target->last, 15) << "dynamic argument 5, then constant 10";
    EXPECT_FALSE(b.activeSelf()) << "GameObject.SetActive is always callable from content";
    EXPECT_EQ(e->_prices[0]._item->_amount, 8) << "a data asset is a call target too";
}

struct ErrorCase {
    const char* name;
    // Null asks the test to generate the deeply nested scene itself instead of storing it as a
    // literal.
    const char* scene;
    const char* expected;  // full "file: pointer: message" prefix
};

class ContentErrors : public ContentTest, public ::testing::WithParamInterface<ErrorCase> {};

// Builds one bad scene per case and checks the first error reported, so each case should contain a
// single mistake.
TEST_P(ContentErrors, NameFileAndPath) {
    std::string text;
    if (GetParam().scene) {
        text = GetParam().scene;
    } else {
        // 20 000 generations of children: reading it recursively would exhaust the stack.
        for (int i = 0; i < 20000; ++i) text += "{\"children\": [";
        // The innermost object. Each pass of the loops adds an object and an array, so the text
        // nests some 40,000 levels deep, far beyond the 256 named in the expected message.
        text += "{}";
        for (int i = 0; i < 20000; ++i) text += "]}";
        text = "{\"objects\": [" + text + "]}";
    }
    auto errors = Build(text);
    ASSERT_FALSE(errors.empty());
    // Matches anywhere in the message, so a case may leave out the file name and give only the
    // JSON path and the reason.
    EXPECT_NE(errors.front().find(GetParam().expected), std::string::npos) << errors.front();
    EXPECT_TRUE(scene->roots().empty()) << "nothing half-loaded is used";
}

// Indices in the expected paths count from zero: WrongKind puts its bad value in the fourth
// object's second component, hence /objects/3/components/1. BrokenAsset names a path for which no
// file is written, and DuplicateId is reported at the second use of the id. The closing lambda
// turns each case's name into part of the test name, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Strict, ContentErrors,
    ::testing::Values(
        ErrorCase{"UnknownType", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
                  "scenes/test.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        ErrorCase{"UnknownMember", R"({"objects": [{"components": [{"type": "Target", "_valu": 1}]}]})",
                  "scenes/test.json: /objects/0/components/0/_valu: unknown member of Target"},
        ErrorCase{"WrongKind", R"({"objects": [{}, {}, {}, {"components": [{"type": "Everything"}, {"type": "Target", "_value": "x"}]}]})",
                  "scenes/test.json: /objects/3/components/1/_value: expected integer"},
        ErrorCase{"DanglingReference", R"({"objects": [{"components": [{"type": "Everything", "_object": "#ghost"}]}]})",
                  "scenes/test.json: /objects/0/components/0/_object: dangling reference \"#ghost\""},
        ErrorCase{"MissingComponentInReference", R"({"objects": [{"id": "x", "components": [{"type": "Everything", "_target": "#x:Target"}]}]})",
                  "/objects/0/components/0/_target: dangling reference \"#x:Target\""},
        ErrorCase{"PathEscapingContent", R"({"objects": [{"components": [{"type": "Everything", "_item": "assets/../../../etc/passwd"}]}]})",
                  "/objects/0/components/0/_item: bad asset path"},
        ErrorCase{"AbsolutePath", R"({"objects": [{"components": [{"type": "Everything", "_item": "/etc/passwd"}]}]})",
                  "/objects/0/components/0/_item: bad asset path"},
        ErrorCase{"MalformedJson", R"({"objects": [ {"name": "a", } ]})", "scenes/test.json: malformed JSON"},
        ErrorCase{"HostileNesting", nullptr, "scenes/test.json: nested deeper than 256 levels"},
        ErrorCase{"UnknownEnumValue", R"({"objects": [{"components": [{"type": "Everything", "_tool": "Saw"}]}]})",
                  "/objects/0/components/0/_tool: unknown ToolType value \"Saw\""},
        ErrorCase{"UnknownMethod", R"({"objects": [{"id": "a", "components": [{"type": "Target"}, {"type": "Everything", "_onDone": [{"target": "#a:Target", "method": "Explode"}]}]}]})",
                  "/objects/0/components/1/_onDone/0/method: \"Target\" has no content-callable method \"Explode\""},
        ErrorCase{"UnknownPolymorphicType", R"({"objects": [{"components": [{"type": "Everything", "_steps": [{"$type": "Jump"}]}]}]})",
                  "/objects/0/components/0/_steps/0: unknown record type \"Jump\""},
        ErrorCase{"BrokenAsset", R"({"objects": [{"components": [{"type": "Everything", "_item": "assets/items/bad"}]}]})",
                  "/objects/0/components/0/_item: missing asset \"assets/items/bad\""},
        ErrorCase{"UnknownObjectMember", R"({"objects": [{"nmae": "typo"}]})", "scenes/test.json: /objects/0/nmae: unknown member of an object"},
        ErrorCase{"DuplicateId", R"({"objects": [{"id": "a"}, {"id": "a"}]})", "/objects/1/id: duplicate id \"a\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentTest, AssetErrorsNameTheAssetFile) {
    Write("assets/items/broken.json", R"({"type": "Item", "_amount": "many"})");
    auto errors = Build(R"({"objects": [{"components": [{"type": "Everything", "_item": "assets/items/broken"}]}]})");
    ASSERT_FALSE(errors.empty());
    bool named = false;
    // The asset's own error is looked up in the asset store's list rather than in what Build
    // returned, and at any position, so the test does not depend on reporting order.
    for (auto& e : content->assets().errors()) named = named || e.find("assets/items/broken.json: /_amount: expected integer") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(ContentTest, AnAssetThatRejectsItsDataFailsItsLoad) {
    Write("assets/checked/bad.json", R"({"type": "Checked", "_min": 3, "_max": 1})");
    Write("assets/checked/good.json", R"({"type": "Checked", "_min": 1, "_max": 3})");
    EXPECT_EQ(content->assets().LoadAsset("assets/checked/bad"), nullptr);
    EXPECT_NE(content->assets().LoadAsset("assets/checked/good"), nullptr);
    ASSERT_FALSE(content->assets().errors().empty());
    // The path is just "/" because OnLoaded rejected the asset as a whole, not one particular
    // field.
    EXPECT_EQ(content->assets().errors().front(), "assets/checked/bad.json: /: _min is above _max");
}

// Covers the three kinds of reference a copied object can hold: to its own child, to its own
// component, and to an object outside the template. It then does the same job from a prefab, under
// a parent.
TEST_F(ContentTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
    auto errors = Build(R"({"objects": [
      {"id": "outside", "name": "Outside"},
      {"id": "tmpl", "name": "Template", "components": [
         {"type": "Target", "_value": 11},
         {"type": "Everything", "_object": "#child", "_target": "#tmpl:Target", "_transform": "#outside",
          "_onDone": [{"target": "#tmpl:Target", "method": "Hit"}]}],
       "children": [{"id": "child", "name": "Child"}]}
    ]})");
    ASSERT_TRUE(errors.empty()) << errors.front();
    std::vector<GameObject*> roots;
    // Pointers are gathered first because DetachRoot takes entries out of roots(), which must not
    // happen while looping over it. They are used again after the move, which hands over ownership
    // but leaves the objects where they are.
    for (auto& r : scene->roots()) roots.push_back(r.get());
    // Move the built scene into the engine's active scene and activate it.
    for (GameObject* r : roots) engine->activeScene().AddRoot(scene->DetachRoot(r));
    engine->ActivateStaged(engine->activeScene(), roots);

    GameObject& tmpl = *roots[1];
    GameObject* copy = engine->Instantiate(tmpl);
    ASSERT_NE(copy, nullptr);
    auto* e = copy->GetComponent<Everything>();
    auto* t = copy->GetComponent<Target>();
    EXPECT_EQ(t->_value, 11);
    EXPECT_EQ(e->_object.Get(), &copy->transform().GetChild(0)->gameObject()) << "inner references point into the copy";
    EXPECT_EQ(e->_target.Get(), t);
    EXPECT_EQ(e->_transform.Get(), &roots[0]->transform()) << "outside references are kept";
    // Hit takes no argument, so the 0 has no effect; what matters is whose counter goes up.
    e->_onDone.Invoke(0);
    EXPECT_EQ(t->hits, 1);
    EXPECT_EQ(tmpl.GetComponent<Target>()->hits, 0) << "the copy's authored calls target the copy";

    // A prefab template: instantiated under a parent, with its children.
    GameObject* prefab = content->assets().LoadPrefab("prefabs/piece");
    ASSERT_NE(prefab, nullptr);
    EXPECT_FALSE(prefab->activeInHierarchy()) << "templates never run";
    // Given a component, Instantiate copies the object that owns it and returns the matching
    // component of the copy. The second argument becomes the copy's parent.
    Target* piece = engine->Instantiate(*prefab->GetComponent<Target>(), &roots[0]->transform());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->_value, 9);
    EXPECT_TRUE(piece->isActiveAndEnabled());
    EXPECT_EQ(piece->transform().parent(), &roots[0]->transform());
    EXPECT_EQ(piece->transform().GetChild(0)->gameObject().Name(), "Inner");
}

// A format string formatted by its user with two integers.
class Label : public Component {
public:
    std::string _format = "{0}/{1}";
    // The template arguments record what the field's user passes when formatting, here two
    // integers, which lets validation try the string without running that user.
    static void Reflect(Reflector<Label>& r) { r.FormatField<int, int>("_format", &Label::_format); }
};

// Content validation formats every format string as its user would: one that would throw, or
// that uses an argument its user does not pass, is an error naming the file and member. A run
// leaves it to the user, which shows it as it stands.
TEST_F(ContentTest, ValidationFormatsEveryFormatStringAsItsUserWould) {
    // Registered here because only this test needs it, and before the first Build, since scenes
    // name the type.
    engine->types().Component<Label>("Label");
    struct Case {
        const char* format;
        const char* error;  // "" when it formats
    };
    const Case cases[] = {
        {"{0}/{1}", ""},
        {"{1} of {0}", ""},
        {"{}+{}", ""},
        {"{0:>4}", ""},
        {"{0}/{2}", "argument not found"},
        {"{}{}{}", "argument not found"},
        {"{0", "invalid format string"},
        {"{0:s}", "invalid"},
    };
    // Returns scene text with the format string inserted. Within this test the name hides the
    // fixture's scene member.
    auto scene = [](const char* format) {
        return std::string(R"({"objects": [{"components": [{"type": "Label", "_format": ")") + format + R"("}]}]})";
    };
    for (const Case& c : cases) EXPECT_TRUE(Build(scene(c.format)).empty()) << c.format << ": a run loads it";
    // ValidateContent starts from the project folder rather than from scene text, so it needs a
    // project file that lists the scene to check.
    Write("project.json", R"({"scenes": [{"name": "test", "path": "scenes/test"}]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Write("scenes/test.json", scene(c.format));
        // Checks the whole folder, including the shared items and prefab, so the expected count of
        // one error also relies on those files being valid.
        const auto errors = ValidateContent(*engine, root);
        if (!*c.error) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 can match only at the start, so a result of 0 means the line
        // begins with this text.
        EXPECT_EQ(errors[0].rfind(std::string("scenes/test.json: /objects/0/components/0/_format: format \"") + c.format +
                                      "\" does not format with the 2 argument(s) its user passes: ",
                                  0),
                  0u)
            << errors[0];
        // The rest of the line gives the reason, of which only a fragment is compared. "{}{}{}"
        // asks for arguments 0, 1 and 2 when only two are passed, and "{0:s}" asks for text where
        // the argument is an integer.
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
}

}  // namespace
