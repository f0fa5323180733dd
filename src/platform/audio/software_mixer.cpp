/*
 * Mixes playing clips into one interleaved stereo buffer. Play appends a voice with its own
 * cursor, SetParams updates voices by key, and Render or Advance moves the cursors through RunAll
 * and Run, dropping voices that end. Voices stay ordered by start, which Play and RunAll both
 * preserve. Clips are held by pointer, so a clip must outlive its voices.
 */
#include "platform/audio/software_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"

namespace engine::audio {
namespace {

VoiceParams Sanitized(VoiceParams p) {
    // A NaN gain or pitch would poison the whole mix, not just this voice.
    if (!std::isfinite(p.gain) || p.gain < 0) p.gain = 0;
    if (!std::isfinite(p.pitch) || p.pitch < 0) p.pitch = 0;
    p.pan = std::isfinite(p.pan) ? std::clamp(p.pan, -1.0f, 1.0f) : 0.0f;
    return p;
}

}  // namespace

// At least one voice is allowed, so Play finds an oldest voice to replace whenever the list is
// full.
SoftwareMixer::SoftwareMixer(std::size_t maxVoices) : _capacity(std::max<std::size_t>(1, maxVoices)) {
    _voices.reserve(_capacity);
}

bool SoftwareMixer::Play(const AudioClip& clip, VoiceKey key, float volumeScale, bool loop, bool main,
                         const VoiceParams& params) {
    // Checked before anything is stopped, so a clip that cannot play leaves the current main voice
    // running.
    if (clip.empty() || clip.frequency() <= 0) return false;
    // Stopping first frees the old main voice's place, so a restart at full capacity does not
    // evict another sound.
    if (main) Stop(key, true);
    Voice v;
    v.clip = &clip;
    v.key = key;
    v.volumeScale = std::isfinite(volumeScale) && volumeScale > 0 ? volumeScale : 0.0f;
    v.params = Sanitized(params);
    v.sequence = ++_sequence;
    v.loop = loop;
    v.main = main;
    if (_voices.size() >= _capacity) {
        // Replace the oldest voice: a new sound matters more than the tail of an old one.
        auto oldest = std::min_element(_voices.begin(), _voices.end(),
                                       [](const Voice& a, const Voice& b) { return a.sequence < b.sequence; });
        _voices.erase(oldest);
    }
    _voices.push_back(v);
    return true;
}

void SoftwareMixer::SetParams(VoiceKey key, const VoiceParams& params) {
    const VoiceParams p = Sanitized(params);
    for (Voice& v : _voices)
        if (v.key == key) v.params = p;
}

void SoftwareMixer::Stop(VoiceKey key, bool mainOnly) {
    std::erase_if(_voices, [&](const Voice& v) { return v.key == key && (!mainOnly || v.main); });
}

void SoftwareMixer::StopAll() { _voices.clear(); }

bool SoftwareMixer::IsPlaying(VoiceKey key) const {
    return std::any_of(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.key == key; });
}

bool SoftwareMixer::IsMainPlaying(VoiceKey key) const {
    return std::any_of(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.key == key && v.main; });
}

// Returns whether the voice should be kept. The cursor counts clip frames and may be fractional: a
// 24000 Hz clip at pitch 1 moves 0.5 per 48 kHz output frame.
bool SoftwareMixer::Run(Voice& v, float* out, std::size_t frames) {
    const AudioClip& clip = *v.clip;
    const std::size_t n = clip.samples();
    const double length = static_cast<double>(n);
    const double step = static_cast<double>(clip.frequency()) / kSampleRate * static_cast<double>(v.params.pitch);
    if (step <= 0) return true;  // pitch 0 holds the voice where it is

    // Without a buffer the whole block is one jump: a looping clip of 100 frames at cursor 90,
    // advanced by 25, lands on 115 and wraps to 15.
    if (!out) {
        v.cursor += step * static_cast<double>(frames);
        if (v.cursor < length) return true;
        if (!v.loop) return false;
        v.cursor = std::fmod(v.cursor, length);
        return true;
    }

    const float* d = clip.data();
    const bool stereo = clip.channels() == 2;
    const float g = v.params.gain * v.volumeScale;
    // Panning only lowers the far side: pan 0.5 gives left half gain and right full gain.
    const float gl = g * (v.params.pan > 0 ? 1.0f - v.params.pan : 1.0f);
    const float gr = g * (v.params.pan < 0 ? 1.0f + v.params.pan : 1.0f);
    for (std::size_t f = 0; f < frames; ++f) {
        if (v.cursor >= length) {
            if (!v.loop) return false;
            // fmod also handles a step longer than the clip, where subtracting the length once
            // would not be enough.
            v.cursor = std::fmod(v.cursor, length);
        }
        const auto i = static_cast<std::size_t>(v.cursor);
        // Fraction used for linear interpolation: cursor 2.25 takes frame 2 plus a quarter of the
        // way to frame 3.
        const auto t = static_cast<float>(v.cursor - static_cast<double>(i));
        // The frame after the last is the first again when looping, else the last held.
        const std::size_t j = i + 1 < n ? i + 1 : (v.loop ? 0 : i);
        float l, r;
        if (stereo) {
            l = d[2 * i] + (d[2 * j] - d[2 * i]) * t;
            r = d[2 * i + 1] + (d[2 * j + 1] - d[2 * i + 1]) * t;
        } else {
            l = r = d[i] + (d[j] - d[i]) * t;
        }
        // Adds to the buffer so voices sum, which is why Render clears it first.
        out[2 * f] += l * gl;
        out[2 * f + 1] += r * gr;
        v.cursor += step;
    }
    // A voice that reaches its end on the block's last frame is dropped now, so IsPlaying turns
    // false without waiting for another block.
    return v.loop || v.cursor < length;
}

void SoftwareMixer::RunAll(float* out, std::size_t frames) {
    // Stable compaction keeps voices in start order, so mixing order (and rounding) is repeatable.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _voices.size(); ++i) {
        if (!Run(_voices[i], out, frames)) continue;
        // kept never exceeds i, so this overwrites only slots already processed.
        if (kept != i) _voices[kept] = _voices[i];
        ++kept;
    }
    _voices.resize(kept);
}

void SoftwareMixer::Render(float* out, std::size_t frames) {
    std::fill(out, out + frames * kChannels, 0.0f);
    RunAll(out, frames);
    // Clamping follows the sum, so it limits the finished mix and not single voices.
    for (std::size_t i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// Takes the same path without a buffer, so voices still end or loop when nothing is heard.
void SoftwareMixer::Advance(std::size_t frames) { RunAll(nullptr, frames); }

}  // namespace engine::audio
