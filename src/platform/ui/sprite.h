#pragma once
// Sprite: a picture for UI images, {"type": "Sprite", "file": "sprites/wood.png"}. Headless runs
// keep only the file name and size; the window backend loads the pixels when it first draws it.

#include <string>

#include <glm/vec2.hpp>

#include "platform/core/asset.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

class Sprite : public Asset {
public:
    // Image file under content/ (PNG), as authored.
    const std::string& file() const { return _file; }
    void SetFile(std::string f) { _file = std::move(f); }
    // Size in pixels as authored (0 when unknown; the renderer then uses the image's own size).
    glm::vec2 size() const { return _size; }

    static void Reflect(Reflector<Sprite>& r);
    using Asset::OnLoaded;
    void OnLoaded(LoadContext& ctx) override;

private:
    std::string _file;
    glm::vec2 _size{0.0f};
};

}  // namespace engine
