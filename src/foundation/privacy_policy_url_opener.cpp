/*
 * Opens a web page in the browser: the stored address when the override is on, otherwise a store
 * data-safety page built around this application's identifier.
 */
#include "foundation/privacy_policy_url_opener.h"

#include "platform/core/application.h"
#include "platform/services/browser.h"

namespace game {

std::string PrivacyPolicyUrlOpener::TargetUrl() const {
    if (_overrideUrl) return _url;
    return "https://" + engine::Application::storeHost() + "/store/apps/datasafety?id=" +
           engine::Application::identifier();
}

void PrivacyPolicyUrlOpener::OpenUrl() { engine::Browser::OpenUrl(TargetUrl()); }

}  // namespace game
