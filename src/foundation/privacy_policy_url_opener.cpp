#include "foundation/privacy_policy_url_opener.h"

#include "platform/services/browser.h"

namespace game {

std::string PrivacyPolicyUrlOpener::TargetUrl() const {
    if (_overrideUrl) return _url;
    const engine::ProjectSettings& project = engine::Engine::Current().project();
    return "https://" + project.storeHost + "/store/apps/datasafety?id=" + project.applicationIdentifier;
}

void PrivacyPolicyUrlOpener::OpenUrl() { engine::Browser::OpenUrl(TargetUrl()); }

}  // namespace game
