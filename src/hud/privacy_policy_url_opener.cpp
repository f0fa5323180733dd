#include "hud/privacy_policy_url_opener.h"

#include <algorithm>
#include <string_view>

#include "foundation/orvik_logger.h"
#include "platform/core/application.h"
#include "platform/reflect/reflector.h"
#include "platform/services/browser.h"

namespace game {

namespace {

// The store page is built from two project settings; each must be what it claims to be, or a
// value such as "play.example.com@elsewhere.net" or "id&ref=x" would send the player to another
// site or page than the store's.
bool IsHostName(std::string_view s) {
    if (s.empty() || s.front() == '.' || s.front() == '-' || s.back() == '.') return false;
    return std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
}

bool IsPackageIdentifier(std::string_view s) {
    if (s.empty() || s.front() == '.' || s.back() == '.') return false;
    return std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    });
}

}  // namespace

std::string PrivacyPolicyUrlOpener::TargetUrl() const {
    if (_overrideUrl) return _url;
    const std::string& host = engine::Application::storeHost();
    const std::string& id = engine::Application::identifier();
    if (!IsHostName(host) || !IsPackageIdentifier(id)) return {};
    return "https://" + host + "/store/apps/datasafety?id=" + id;
}

void PrivacyPolicyUrlOpener::OpenUrl() {
    const std::string url = TargetUrl();
    if (url.empty() && !_overrideUrl) {
        ORVIK_ERROR(this, "PrivacyPolicyUrlOpener: the project's [storeHost] or [applicationIdentifier] is not a plain host name "
                          "or package id: no page is opened");
        return;
    }
    engine::Browser::OpenUrl(url);
}

void PrivacyPolicyUrlOpener::Reflect(engine::Reflector<PrivacyPolicyUrlOpener>& r) {
    r.Field("_overrideUrl", &PrivacyPolicyUrlOpener::_overrideUrl);
    r.Field("_url", &PrivacyPolicyUrlOpener::_url);
    r.Method("OpenUrl", &PrivacyPolicyUrlOpener::OpenUrl);
}

}  // namespace game
