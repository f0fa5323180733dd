// Pointer presses: what a press hits, when a click fires, and scripted clicks.

#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "ui_fixture.h"

namespace engine::testing_ui {
namespace {

// Gives the tests buttons that write their label to one shared string, so that a single comparison
// shows which buttons clicked, how often and in what order.
class PointerTest : public UiFixture {
protected:
    // The Image is what catches the press, since a Button by itself draws nothing. The listener
    // keeps both pointers and not copies, so the log and the label must outlive the button; the
    // callers pass the clicks member and string literals.
    Button* AddButton(GameObject* o, std::string* log, const char* label) {
        o->AddComponent<Image>();
        Button* b = o->AddComponent<Button>();
        b->onClick.AddListener([log, label] { *log += label; });
        return b;
    }
    std::string clicks;
};

enum class Front { Button, NonInteractable, DisabledComponent, Inactive, Panel, NonRaycastPanel, ImageInButton, TextOnly };

// Each case puts a different front element, covering 100 to 300, over a back button covering 0 to
// 500. A tap at (200, 200) lies in both and shows whether the front takes the press, blocks it or
// lets it through.
TEST_F(PointerTest, PressHitsTopmostInteractableElement) {
    struct Case {
        const char* label;
        Front front;
        const char* expected;
    };
    const Case cases[] = {
        {"front button is on top", Front::Button, "F"},
        {"non-interactable front is skipped", Front::NonInteractable, "B"},
        {"a disabled button component leaves a plain image, which blocks", Front::DisabledComponent, ""},
        {"inactive front is skipped", Front::Inactive, "B"},
        {"a plain panel blocks", Front::Panel, ""},
        {"a panel with raycastTarget off lets the press through", Front::NonRaycastPanel, "B"},
        {"an image inside the front button reaches the button", Front::ImageInButton, "F"},
        {"a text label does not catch presses", Front::TextOnly, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameObject* canvas = MakeCanvas("Canvas");
        AddButton(MakeElement(canvas, "Back", {0, 0}, {500, 500}), &clicks, "B");
        GameObject* front = MakeElement(canvas, "Front", {100, 100}, {200, 200});
        switch (c.front) {
            case Front::Button: AddButton(front, &clicks, "F"); break;
            case Front::NonInteractable: AddButton(front, &clicks, "F")->SetInteractable(false); break;
            // Unlike SetInteractable(false), this takes the Button out of the search while its
            // Image goes on catching rays, so the press stops at the image and reaches nobody.
            case Front::DisabledComponent: AddButton(front, &clicks, "F")->SetEnabled(false); break;
            case Front::Inactive:
                AddButton(front, &clicks, "F");
                front->SetActive(false);
                break;
            case Front::Panel: front->AddComponent<Image>(); break;
            case Front::NonRaycastPanel: front->AddComponent<Image>()->SetRaycastTarget(false); break;
            case Front::ImageInButton:
                AddButton(front, &clicks, "F");
                // The icon is stretched over the whole button and drawn above it, so the ray meets
                // the icon first and the handler has to be found on its parent.
                MakeFull(front, "Icon")->AddComponent<Image>();
                break;
            case Front::TextOnly: front->AddComponent<Text>()->SetText("label"); break;
        }
        clicks.clear();
        MouseTap({200, 200});
        EXPECT_EQ(clicks, c.expected);
        MouseTap({400, 400});  // outside the front element: always the back button
        // The log is not cleared between the two taps, so a front button gives "FB" and a blocking
        // panel just "B".
        EXPECT_EQ(clicks, std::string(c.expected) + "B");
        // The canvas must be gone before the next case builds its own, or the old buttons would
        // still be there to take the taps.
        engine.DestroyImmediate(canvas);
    }
}

// Both buttons cover (10, 10), so the canvas order alone decides. Order 5 beats 0 at first; after
// the change to -1 the other canvas is on top.
TEST_F(PointerTest, CanvasSortingOrderBeatsHierarchyOrder) {
    GameObject* top = MakeCanvas("Top", 5);
    AddButton(MakeElement(top, "A", {0, 0}, {300, 300}), &clicks, "A");
    GameObject* bottom = MakeCanvas("Bottom", 0);  // created later, still below
    AddButton(MakeElement(bottom, "B", {0, 0}, {300, 300}), &clicks, "B");
    MouseTap({10, 10});
    EXPECT_EQ(clicks, "A");
    top->GetComponent<Canvas>()->SetSortingOrder(-1);
    MouseTap({10, 10});
    EXPECT_EQ(clicks, "AB");
    // Takes the canvases out in two different ways, one by disabling the component and one by
    // deactivating the object. The unchanged log shows that neither can be hit any more.
    top->GetComponent<Canvas>()->SetEnabled(false);
    bottom->SetActive(false);
    MouseTap({10, 10});
    EXPECT_EQ(clicks, "AB");
}

// Every mouse helper steps one frame, so press, moves and release are seen in separate frames. A
// spans x 0 to 100 and B 200 to 300, which puts (250, 50) inside B.
TEST_F(PointerTest, ClickNeedsReleaseOverThePressedElement) {
    GameObject* canvas = MakeCanvas("Canvas");
    AddButton(MakeElement(canvas, "A", {0, 0}, {100, 100}), &clicks, "A");
    AddButton(MakeElement(canvas, "B", {200, 0}, {100, 100}), &clicks, "B");

    MouseDown({50, 50});
    EXPECT_EQ(clicks, "");  // a press alone does not click
    MouseMove({250, 50});
    MouseUp({250, 50});
    EXPECT_EQ(clicks, "");  // released over another button: neither clicks

    // Leaving the button during the press does not cancel it: the pointer passes over B, comes
    // back to A, and the release there still clicks.
    MouseDown({50, 50});
    MouseMove({250, 50});
    MouseMove({60, 60});
    MouseUp({60, 60});
    EXPECT_EQ(clicks, "A");
}

TEST_F(PointerTest, ButtonMadeNonInteractableWhilePressedDoesNotClick) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* a = AddButton(MakeElement(canvas, "A", {0, 0}, {100, 100}), &clicks, "A");
    MouseDown({50, 50});
    // The press was accepted while the button was interactable, so the state has to be checked
    // again on release for the click to be dropped.
    a->SetInteractable(false);
    MouseUp({50, 50});
    EXPECT_EQ(clicks, "");
}

// Both phases are injected before the first frame, yet they are handled one per frame: the first
// sees the touch begin, the second sees it end and clicks. The third frame shows that the ended
// touch is not handled again.
TEST_F(PointerTest, TouchTapClicksOnceInTheFrameItEnds) {
    GameObject* canvas = MakeCanvas("Canvas");
    AddButton(MakeElement(canvas, "A", {0, 0}, {100, 100}), &clicks, "A");
    Input::InjectTouch(3, {20, 20}, TouchPhase::Began);
    Input::InjectTouch(3, {22, 20}, TouchPhase::Ended);  // a quick tap between two frames
    Frame();
    EXPECT_EQ(clicks, "");
    Frame();
    EXPECT_EQ(clicks, "A");
    Frame();
    EXPECT_EQ(clicks, "A");

    Input::InjectTouch(4, {20, 20}, TouchPhase::Began);
    Frame();
    // The touch is cancelled at the very point where it began, so only the phase, and not the
    // position, can be what prevents the click.
    Input::InjectTouch(4, {20, 20}, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(clicks, "A");  // a cancelled touch never clicks
}

// Reads key edges in Update, as game components do.
class KeyReader : public Component {
public:
    // The bool results add 0 or 1, so each counter holds the number of frames in which its
    // condition was true.
    void Update() override {
        downs += Input::GetKeyDown(KeyCode::Space);
        held += Input::GetKey(KeyCode::Space);
    }
    int downs = 0, held = 0;
};

TEST_F(PointerTest, EachInjectedEdgeLastsExactlyOneFrame) {
    KeyReader* r = engine.CreateGameObject("Reader")->AddComponent<KeyReader>();
    Frame();  // Start
    // The key is pressed and never released. Of the two frames that follow, only the first sees
    // the down edge, while both see the key held.
    Input::InjectKey(KeyCode::Space, true);
    Frame();
    Frame();
    EXPECT_EQ(r->downs, 1);
    EXPECT_EQ(r->held, 2);
    // Read outside Update, after the frame has ended: the edge is already cleared, but the held
    // state stays until a release is injected.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
}

// ui::Click returns whether the click went through. The button is refused in turn for being
// non-interactable, for its disabled canvas and for its inactive object, with the earlier obstacle
// removed each time so that one cause is tested at a time. Only the first call reaches the log.
TEST_F(PointerTest, ScriptedClickTakesThePointerPathChecks) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* o = MakeElement(canvas, "A", {0, 0}, {100, 100});
    Button* a = AddButton(o, &clicks, "A");
    EXPECT_TRUE(ui::Click(*a));
    a->SetInteractable(false);
    EXPECT_FALSE(ui::Click(*a));
    a->SetInteractable(true);
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_FALSE(ui::Click(*a));
    canvas->GetComponent<Canvas>()->SetEnabled(true);
    o->SetActive(false);
    EXPECT_FALSE(ui::Click(*a));
    EXPECT_EQ(clicks, "A");

    // A listener that destroys its own button mid-click is safe.
    o->SetActive(true);
    a->onClick.AddListener([this, o] { engine.Destroy(o); });
    // The second call still uses the button after its object was passed to Destroy, so the object
    // has to stay in memory until the frame below, yet must already refuse clicks.
    EXPECT_TRUE(ui::Click(*a));
    EXPECT_FALSE(ui::Click(*a));
    Frame();
}

TEST_F(PointerTest, RaycastFollowsScreenScaling) {
    Screen::SetSize(540, 960);  // half the reference resolution: canvas scale 0.5
    GameObject* canvas = MakeCanvas("Canvas");
    Button* a = AddButton(MakeElement(canvas, "A", {100, 100}, {200, 200}), &clicks, "A");
    EXPECT_EQ(ui.Raycast({100, 100}), a);  // centre (200, 200) in canvas units
    // Screen point 160 is 320 in canvas units, beyond the button's far edge at 300.
    EXPECT_EQ(ui.Raycast({160, 160}), nullptr);
    EXPECT_EQ(a->GetComponent<RectTransform>()->GetScreenRect(), (UIRect{{50, 50}, {150, 150}}));
    // The transform's local scale grows the rect about its pivot.
    a->transform().SetLocalScale({2, 2, 1});
    // Doubling about the centre (200, 200) widens the button to 0 to 400 in canvas units, or 0 to
    // 200 on screen, which now takes in 160.
    EXPECT_EQ(ui.Raycast({160, 160}), a);
}

// Setting a screen position has to undo the canvas scale of 0.5, the panel's own scale of 2 and
// the anchor at the panel's top-right corner. With these numbers that corner lies at screen (350,
// 400), so the target (10, 20) needs an anchored position of (-340, -380).
TEST_F(PointerTest, PlacingAnElementOverAScreenPoint) {
    Screen::SetSize(540, 960);
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeElement(canvas, "Panel", {100, 200}, {400, 400});
    panel->transform().SetLocalScale({2, 2, 1});
    GameObject* arrow = MakeElement(panel, "Arrow", {0, 0}, {50, 50});
    RectTransform* rt = arrow->GetComponent<RectTransform>();
    rt->SetAnchorMin({1, 1});
    rt->SetAnchorMax({1, 1});
    // The last target lies outside the 540 by 960 screen, so positions must not be clamped to it.
    // The results are compared with a tolerance because the conversion there and back is in
    // floating point.
    for (glm::vec2 target : {glm::vec2(10, 20), glm::vec2(300, 700), glm::vec2(-50, 1000)}) {
        rt->SetPivotScreenPosition(target);
        EXPECT_NEAR(rt->pivotScreenPosition().x, target.x, 1e-3);
        EXPECT_NEAR(rt->pivotScreenPosition().y, target.y, 1e-3);
    }
}

}  // namespace
}  // namespace engine::testing_ui
