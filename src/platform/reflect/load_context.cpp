/*
 * Formats a content file's errors with their JSON path and finds the project settings the file is
 * checked against.
 */
#include "platform/reflect/load_context.h"

#include "platform/base/printable.h"

namespace engine {

void Asset::OnLoaded(LoadContext&) { OnLoaded(); }

const ProjectSettings& LoadContext::project() const {
    // Static because the function returns a reference, which must outlive the call.
    static const ProjectSettings kBuiltIn;
    const ProjectSettings* p = _assets ? _assets->project() : nullptr;
    return p ? *p : kBuiltIn;
}

std::string LoadContext::Pointer() const {
    std::string p;
    for (auto& s : _path) {
        p += '/';
        // JSON pointer escaping.
        for (char c : s) {
            // A member named "a/b" becomes "a~1b", so its slash is not taken for a path step.
            if (c == '~')
                p += "~0";
            else if (c == '/')
                p += "~1";
            else
                p += c;
        }
    }
    return p.empty() ? "/" : p;
}

void LoadContext::Error(const std::string& message) {
    ++_errorCount;
    _errors.push_back(Printable(_file + ": " + Pointer() + ": " + message));
}

}  // namespace engine
