/*
 * Keeps groups in a flat list and turns their decibel volumes into linear gains. Parent names are
 * resolved once into _parentIndex, which GroupGain then follows from a group up to its root. The
 * indices depend on list order, so AddGroup and OnLoaded resolve them again after the list
 * changes.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/base/log.h"

namespace engine {

// Resolving after the append keeps _parentIndex as long as _groups, which GroupGain relies on when
// it indexes both.
int AudioMixer::AddGroup(std::string name, std::string parent, std::string volumeParameter, float volumeDb) {
    if (FindGroup(name) >= 0) {
        Log::Error(fmt::format("AudioMixer {}: group \"{}\" defined twice", path(), name), this);
        return -1;
    }
    _groups.push_back(Group{std::move(name), std::move(parent), std::move(volumeParameter), volumeDb});
    ResolveParents();
    return static_cast<int>(_groups.size()) - 1;
}

int AudioMixer::FindGroup(std::string_view name) const {
    for (std::size_t i = 0; i < _groups.size(); ++i)
        if (_groups[i].name == name) return static_cast<int>(i);
    return -1;
}

AudioMixer::Group* AudioMixer::FindParameter(std::string_view parameter) {
    if (parameter.empty()) return nullptr;
    for (Group& g : _groups)
        if (g.volumeParameter == parameter) return &g;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    Group* g = FindParameter(parameter);
    if (!g) return false;
    // NaN would pass through clamp, so non-finite input becomes silence; this includes positive
    // infinity, which gives -80 and not 20.
    g->volume = std::isfinite(decibels) ? std::clamp(decibels, kMinDecibels, kMaxDecibels) : kMinDecibels;
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    Group* g = const_cast<AudioMixer*>(this)->FindParameter(parameter);
    if (!g) return false;
    decibels = g->volume;
    return true;
}

// Multiplying linear gains equals adding decibels: a group at -6 dB under a parent at -20 dB gives
// about 0.501 * 0.1 = 0.05. An index of -1 skips the loop and leaves 1.
float AudioMixer::GroupGain(int index) const {
    float gain = 1.0f;
    // Parents always precede their children, so this walk ends.
    while (index >= 0 && static_cast<std::size_t>(index) < _groups.size()) {
        gain *= DecibelsToGain(_groups[static_cast<std::size_t>(index)].volume);
        index = _parentIndex[static_cast<std::size_t>(index)];
    }
    return gain;
}

// 20 dB gives 10 and -20 dB gives 0.1, but exactly -80 dB gives 0 instead of 0.0001.
float AudioMixer::DecibelsToGain(float decibels) {
    if (!(decibels > kMinDecibels)) return 0.0f;  // NaN is silence too
    return std::pow(10.0f, decibels / 20.0f);
}

// The test keeps zero, negative and NaN gains away from log10; a gain of 0.5 gives about -6.02 dB.
float AudioMixer::GainToDecibels(float gain) {
    if (!(gain > 0.0f)) return kMinDecibels;
    return std::max(kMinDecibels, 20.0f * std::log10(gain));
}

// Duplicates are reported but stay in the list, where FindGroup returns the first of them.
void AudioMixer::OnLoaded() {
    for (std::size_t i = 0; i < _groups.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (_groups[i].name == _groups[j].name)
                Log::Error(fmt::format("AudioMixer {}: group \"{}\" defined twice", path(), _groups[i].name), this);
    ResolveParents();
    for (std::size_t i = 0; i < _groups.size(); ++i)
        if (!_groups[i].parent.empty() && _parentIndex[i] < 0)
            Log::Error(fmt::format("AudioMixer {}: group \"{}\" names parent \"{}\", which is not listed before it",
                                   path(), _groups[i].name, _groups[i].parent),
                       this);
}

void AudioMixer::ResolveParents() {
    _parentIndex.assign(_groups.size(), -1);
    for (std::size_t i = 0; i < _groups.size(); ++i) {
        if (_groups[i].parent.empty()) continue;
        // Searching only earlier entries makes a parent's index smaller than its child's, which is
        // what lets GroupGain's walk end.
        for (std::size_t j = 0; j < i; ++j)
            if (_groups[j].name == _groups[i].parent) {
                _parentIndex[i] = static_cast<int>(j);
                break;
            }
    }
}

}  // namespace engine
