#pragma once
// A headless engine with the UI module and helpers to build canvases and press the screen.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_module.h"

namespace engine::testing_ui {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() : ui(engine.AddModule<UIModule>()) {}

    GameObject* MakeCanvas(const char* name, int sortingOrder = 0) {
        GameObject* o = engine.CreateGameObject(name);
        o->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
        return o;
    }
    // An element with a RectTransform (pivot at its centre) of `size` at `position` from the
    // parent's bottom-left corner.
    GameObject* MakeElement(GameObject* parent, const char* name, glm::vec2 position, glm::vec2 size) {
        GameObject* o = engine.CreateGameObject(name, &parent->transform());
        RectTransform* rt = o->AddComponent<RectTransform>();
        rt->SetLayout({{0, 0}, {0, 0}, {0.5f, 0.5f}, position + size * 0.5f, size});
        return o;
    }
    GameObject* MakeFull(GameObject* parent, const char* name) {
        GameObject* o = engine.CreateGameObject(name, &parent->transform());
        o->AddComponent<RectTransform>()->SetLayout({{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        return o;
    }

    // One frame; input injected before it is seen by it (the module clears it at the frame's end).
    void Frame() { engine.Step(1.0f / 60.0f); }
    void MouseTap(glm::vec2 p) {
        Input::InjectMousePosition(p);
        Input::InjectMouseButton(0, true);
        Input::InjectMouseButton(0, false);
        Frame();
    }
    void MouseDown(glm::vec2 p) {
        Input::InjectMousePosition(p);
        Input::InjectMouseButton(0, true);
        Frame();
    }
    void MouseMove(glm::vec2 p) {
        Input::InjectMousePosition(p);
        Frame();
    }
    void MouseUp(glm::vec2 p) {
        Input::InjectMousePosition(p);
        Input::InjectMouseButton(0, false);
        Frame();
    }

    Engine engine;
    UIModule& ui;
};

}  // namespace engine::testing_ui
