#pragma once
// Base of data assets (files under content/assets/ and friends). The asset database owns every
// asset for the whole run, so plain pointers to assets are safe.

#include <string>

#include "platform/core/object.h"

namespace engine {

class LoadContext;

class Asset : public Object {
public:
    Asset() = default;
    // Content path without extension, e.g. "assets/resources/wood".
    const std::string& path() const { return _path; }
    void SetPath(std::string p) { _path = std::move(p); }
    // Called once after all fields of the asset were read (and every asset it references exists).
    virtual void OnLoaded() {}
    // The same moment, with the loading context: an asset that finds its data unusable reports
    // through ctx.Error(...), which fails the load (and --validate) with the file named.
    virtual void OnLoaded(LoadContext& ctx);

private:
    std::string _path;
};

}  // namespace engine
