#pragma once
// The privacy button's action: opens the app store's data-safety page of this app, or an
// override address.

#include <string>

#include "platform/core/engine.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class PrivacyPolicyUrlOpener : public engine::Component {
public:
    bool _overrideUrl = false;
    std::string _url;

    // "https://<storeHost>/store/apps/datasafety?id=<applicationIdentifier>" from the project
    // settings, or _url exactly when _overrideUrl. The browser refuses anything but http(s)
    // links (one error line). A store host that is not a plain host name (letters, digits, dots,
    // hyphens) or an identifier that is not a plain package id (letters, digits, dots,
    // underscores) opens nothing, with one error line, and TargetUrl is then empty.
    void OpenUrl();
    // The address OpenUrl opens.
    std::string TargetUrl() const;

    static void Reflect(engine::Reflector<PrivacyPolicyUrlOpener>& r);
};

}  // namespace game
