/*
 * Reports errors and looks up references for one content file being read. Each error is stamped
 * with the file and the JSON path that the Scope and At guards keep current, so it must be raised
 * while the right guard is alive. ResolveId searches this file's ids and, in a scene made of
 * areas, the file that an "area/id" name points to.
 */
#include "platform/reflect/load_context.h"

#include "platform/base/printable.h"

namespace engine {

void Asset::OnLoaded(LoadContext&) { OnLoaded(); }

const ProjectSettings& LoadContext::project() const {
    // Built once and kept, so the returned reference stays valid when there is no resolver or the
    // resolver has no project.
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
            // A member named "a/b~c" comes out as "/a~1b~0c", so a slash inside a name is not
            // taken for a step in the path.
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

const LoadContext::Area* LoadContext::FindArea(const std::string& name) const {
    if (!_areas) return nullptr;
    for (const Area& a : *_areas)
        if (a.name == name) return &a;
    return nullptr;
}

GameObject* LoadContext::ResolveId(const std::string& id, const std::string& reference) {
    GameObject* local = FindId(id);
    // Only the first slash separates area from id: "quarry/a/b" asks area "quarry" for "a/b".
    // Without areas a slash is just part of a local id.
    if (const auto slash = id.find('/'); _areas && slash != std::string::npos) {
        const std::string areaName = id.substr(0, slash);
        const std::string inner = id.substr(slash + 1);
        const Area* area = FindArea(areaName);
        if (!area) {
            if (local) return local;
            std::string names;
            for (const Area& a : *_areas) names += (names.empty() ? "\"" : ", \"") + a.name + "\"";
            Error("unknown area \"" + areaName + "\" in reference \"" + reference + "\" (the scene's areas: " + names + ")");
            return nullptr;
        }
        if (local && area->file != this) {
            Error("ambiguous reference \"" + reference + "\": this file has an object with id \"" + id + "\" and area \"" +
                  areaName + "\" one with id \"" + inner + "\"");
            return nullptr;
        }
        if (GameObject* go = area->file->FindId(inner)) return go;
        if (local) return local;
        Error("dangling reference \"" + reference + "\": no object with id \"" + inner + "\" in " + area->file->file());
        return nullptr;
    }
    if (local) return local;
    std::string message = "dangling reference \"" + reference + "\": no object with id \"" + id + "\" in this file";
    if (_areas) {
        // Another area may hold it: an id of another file is never taken without its area's name.
        std::vector<const Area*> holders;
        for (const Area& a : *_areas)
            if (a.file != this && a.file->FindId(id)) holders.push_back(&a);
        if (holders.size() == 1) {
            message += " (area \"" + holders[0]->name + "\" has one: \"#" + holders[0]->name + "/" + id + "\")";
        } else if (holders.size() > 1) {
            message += " (areas";
            for (std::size_t i = 0; i < holders.size(); ++i) message += (i ? ", \"" : " \"") + holders[i]->name + "\"";
            message += " have one: name the area)";
        }
    }
    Error(message);
    return nullptr;
}

void LoadContext::Error(const std::string& message) {
    // The count belongs to this file and decides failed(). The list is shared with whoever made
    // the context and may also hold lines added by Note, so its size says nothing about this file.
    ++_errorCount;
    _errors.push_back(Printable(_file + ": " + Pointer() + ": " + message));
}

}  // namespace engine
