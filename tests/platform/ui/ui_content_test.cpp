// UI types as content authors write them: every field reads, the button's authored call runs on
// a real press, and a bad value is reported with its path.

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/input/input.h"
#include "platform/content/content.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_types.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_module.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

class UiContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder. The
        // removal that follows clears what an earlier run with the same id may have left.
        root = fs::temp_directory_path() / ("th_ui_content_" + std::to_string(::getpid()));
        fs::remove_all(root);
        // Registered before anything is loaded, so that the type names used in the JSON can be
        // resolved.
        RegisterUiTypes(engine.types());
        ui = &engine.AddModule<UIModule>();
        content = &engine.AddModule<ContentModule>(root);
        // Just the sprite's description is written, not the picture. The HUD test still loads
        // without errors, because a missing picture is not a content error.
        Write("assets/sprites/wood.json", R"({"type": "Sprite", "file": "sprites/wood.png", "size": [64, 64]})");
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) {
        // An output stream does not create folders, so the parents have to exist first.
        fs::create_directories((root / rel).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before anything reads it.
        std::ofstream(root / rel) << text;
    }
    // Builds the JSON as a scene of its own, hands the objects over to the active scene and
    // returns the errors of that build. The scene file is overwritten by each call, but objects
    // from earlier calls stay in the active scene.
    std::vector<std::string> Load(const std::string& json) {
        Write("scenes/ui.json", json);
        Scene staged("ui", 0);
        content->BuildSceneFile("scenes/ui", staged);
        // The pointers are collected first because detaching a root changes the list being walked.
        std::vector<GameObject*> roots;
        for (auto& r : staged.roots()) roots.push_back(r.get());
        // Ownership moves from the staged scene to the active one here; staged is destroyed on
        // return, and a root left in it would go too.
        for (GameObject* r : roots) engine.activeScene().AddRoot(staged.DetachRoot(r));
        // Activated after the last root has moved, so that objects can find each other in the
        // active scene.
        engine.ActivateStaged(engine.activeScene(), roots);
        return content->lastErrors();
    }
    // Searches the whole tree below each root. It returns null when no object has the name, and
    // the last match found when several do.
    GameObject* Find(const char* name) {
        GameObject* found = nullptr;
        engine.ForEachRoot([&](GameObject& r) {
            std::vector<Transform*> all;
            r.GetComponentsInChildren<Transform>(all, true);
            for (Transform* t : all)
                if (t->gameObject().Name() == name) found = &t->gameObject();
        });
        return found;
    }

    Engine engine;
    fs::path root;
    UIModule* ui = nullptr;
    ContentModule* content = nullptr;
};

TEST_F(UiContentTest, AuthoredHudReadsAndClicks) {
    // The button's call names its target by object id and component type, here the Toggle on the
    // object with id "toggle", and passes true to SetIsOn. The canvas matches the width alone,
    // which gives a scale of 1 on a screen as wide as the reference.
    auto errors = Load(R"({"objects": [
      {"id": "canvas", "name": "HUD", "components": [
        {"type": "Canvas", "sortingOrder": 2, "matchWidthOrHeight": 0, "renderMode": "ScreenSpaceOverlay"}],
       "children": [
        {"id": "toggle", "name": "MusicToggle", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [0, 0], "sizeDelta": [100, 100]},
          {"type": "Image", "color": "#00FF00", "raycastTarget": true},
          {"type": "Toggle", "isOn": false}]},
        {"id": "button", "name": "Claim", "components": [
          {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
           "anchoredPosition": [-10, -10], "sizeDelta": [200, 80]},
          {"type": "Image", "sprite": "assets/sprites/wood", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.25},
          {"type": "Button", "interactable": true,
           "onClick": [{"target": "#toggle:Toggle", "method": "SetIsOn", "argument": true}]}],
         "children": [{"name": "Label", "components": [
           {"type": "Text", "text": "Claim", "fontSize": 48, "alignment": "LowerRight"}]}]},
        {"name": "Stick", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 800]},
          {"type": "Joystick", "handleRange": 120, "deadZone": 0.1, "mode": "Fixed", "useKeyboard": false}]},
        {"name": "TimeScale", "components": [
          {"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [300, 80]},
          {"type": "InputField", "text": "1", "contentType": "DecimalNumber"}]}
       ]}
    ]})");
    // Stops at the first content error, since the lookups below dereference what they find.
    ASSERT_TRUE(errors.empty()) << errors.front();

    auto* canvas = Find("HUD")->GetComponent<Canvas>();
    EXPECT_EQ(canvas->sortingOrder(), 2);
    auto* toggle = Find("MusicToggle")->GetComponent<Toggle>();
    EXPECT_FALSE(toggle->isOn());
    auto* image = Find("Claim")->GetComponent<Image>();
    // The sprite is a reference to another content file, so it is checked for null before its own
    // file name is read.
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite()->file(), "sprites/wood.png");
    EXPECT_EQ(image->type(), ImageType::Filled);
    EXPECT_EQ(image->fillMethod(), FillMethod::Radial360);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
    auto* label = Find("Label")->GetComponent<Text>();
    EXPECT_EQ(label->text(), "Claim");
    EXPECT_EQ(label->alignment(), TextAnchor::LowerRight);
    auto* stick = Find("Stick")->GetComponent<Joystick>();
    EXPECT_EQ(stick->Mode(), JoystickMode::Fixed);
    EXPECT_FLOAT_EQ(stick->HandleRange(), 120.0f);
    EXPECT_EQ(Find("TimeScale")->GetComponent<InputField>()->contentType(), InputContentType::DecimalNumber);
    // Anchor and pivot are both the top-right corner, so that corner lies 10 units in from (1080,
    // 1920), at (1070, 1910). Taking off the size of 200 by 80 gives (870, 1830) for the opposite
    // one.
    EXPECT_EQ(Find("Claim")->GetComponent<RectTransform>()->GetScreenRect(), (UIRect{{870, 1830}, {1070, 1910}}));

    // A press on the label (which does not catch rays) reaches the button, whose authored call
    // switches the toggle on.
    Input::InjectMousePosition({1000, 1850});
    // Press and release both arrive before a single step, and that one step must be enough for a
    // full click. The point (1000, 1850) lies inside the button's rect checked above.
    Input::InjectMouseButton(0, true);
    Input::InjectMouseButton(0, false);
    engine.Step(1.0f / 60.0f);
    // The toggle was authored as off, so true can come only from the button's call.
    EXPECT_TRUE(toggle->isOn());
}

// A sprite whose picture is a FIFO or a folder fails its load, naming the file (the window would
// wait on the FIFO for good); a picture that is simply missing is the window's to report.
TEST_F(UiContentTest, ASpritePictureThatIsAFifoOrAFolderIsAnError) {
    // The pictures are looked up in the project's content root, so it has to be the folder where
    // the next lines create them.
    engine.project().contentRoot = root.string();
    fs::create_directories(root / "sprites/folder.png");
    // Nothing writes to this FIFO, so a load that opened it for plain reading would block and the
    // test would hang. The file's type has to be checked before it is opened.
    ASSERT_EQ(::mkfifo((root / "sprites/fifo.png").c_str(), 0644), 0);
    Write("assets/sprites/fifo.json", R"({"type": "Sprite", "file": "sprites/fifo.png"})");
    Write("assets/sprites/folder.json", R"({"type": "Sprite", "file": "sprites/folder.png"})");
    Write("assets/sprites/gone.json", R"({"type": "Sprite", "file": "sprites/gone.png"})");
    std::string all;
    // One load per sprite, with the errors joined, so the checks below can also show that the
    // missing picture added none.
    for (const char* name : {"fifo", "folder", "gone"}) {
        auto errors = Load(std::string(R"({"objects": [{"components": [{"type": "RectTransform"},
            {"type": "Image", "sprite": "assets/sprites/)") + name + R"("}]}]})");
        for (auto& e : errors) all += e + "\n";
    }
    EXPECT_NE(all.find("sprite file \"sprites/fifo.png\" is not a regular file"), std::string::npos) << all;
    EXPECT_NE(all.find("sprite file \"sprites/folder.png\" is a folder, not a file"), std::string::npos) << all;
    // Searches for the absence of the name: neither the sprite nor its picture may be mentioned.
    EXPECT_EQ(all.find("gone"), std::string::npos) << all;
}

TEST_F(UiContentTest, BadValuesAreReportedWithTheirPath) {
    // Two kinds of bad value in separate objects: a name that the enum does not have, and a string
    // where a number belongs. Both must be reported, so the load cannot stop at the first.
    auto errors = Load(R"({"objects": [
      {"name": "C", "components": [{"type": "Canvas", "renderMode": "Sideways"}]},
      {"name": "I", "components": [{"type": "Image", "fillAmount": "full"}]}
    ]})");
    // The count is asserted because the lines below index into the list. They also rely on errors
    // coming in the order of the objects.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("renderMode"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Sideways"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("fillAmount"), std::string::npos) << errors[1];
}

}  // namespace
}  // namespace engine
