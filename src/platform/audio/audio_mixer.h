#pragma once
// AudioMixer: a tree of groups, each with a volume in decibels that may be exposed under a
// parameter name ("SFX", "BGM") for SetFloat/GetFloat. A source routed to a group is scaled by the
// gain of that group times the gains of its ancestors.
//
// Content: {"type": "AudioMixer", "groups": [{"name": "Master"},
//           {"name": "SFX", "parent": "Master", "volumeParameter": "SFX", "volume": 0}, ...]}
// A group's parent must be listed before it, which rules out cycles; a parent that is not found
// is reported and the group becomes a root. The mixer is an asset, so its settings last the run.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

class AudioMixer : public Asset {
public:
    // Below this a group is silent (gain exactly 0); SetFloat clamps to [kMinDecibels, kMaxDecibels].
    static constexpr float kMinDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;

    struct Group {
        std::string name;
        std::string parent;           // empty: a root
        std::string volumeParameter;  // empty: not exposed
        float volume = 0.0f;          // decibels
        static void Reflect(Reflector<Group>& r);
    };

    // Appends a group. Returns its index, or -1 (and logs) when the name is taken.
    int AddGroup(std::string name, std::string parent = {}, std::string volumeParameter = {}, float volumeDb = 0.0f);
    // Index of the group with that name, or -1.
    int FindGroup(std::string_view name) const;
    const std::vector<Group>& groups() const { return _groups; }

    // Sets an exposed parameter (decibels). False when no group exposes `parameter`.
    bool SetFloat(std::string_view parameter, float decibels);
    // Reads an exposed parameter. False (and `decibels` untouched) when it does not exist.
    bool GetFloat(std::string_view parameter, float& decibels) const;

    // Linear gain of a group including its ancestors; 1 for -1 (no group), 0 at or below -80 dB.
    float GroupGain(int index) const;

    static float DecibelsToGain(float decibels);
    static float GainToDecibels(float gain);

    void OnLoaded() override;
    static void Reflect(Reflector<AudioMixer>& r);

private:
    void ResolveParents();
    Group* FindParameter(std::string_view parameter);

    std::vector<Group> _groups;
    std::vector<int> _parentIndex;  // parallel to _groups
};

}  // namespace engine
