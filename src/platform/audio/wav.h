#pragma once
// WAV (RIFF/WAVE) decoding into interleaved float samples.
//
// Accepted: PCM 16-bit and IEEE float 32-bit, mono or stereo, as plain or WAVE_FORMAT_EXTENSIBLE
// "fmt " chunks, any sample rate from 1 Hz to 384 kHz. Chunks may come in any order; unknown
// chunks (LIST, fact, cue, ...) are skipped. Every size read from the file is checked against the
// bytes actually present, so a bad or truncated file gives an error naming the file and the
// problem, never a read past the buffer. A trailing partial frame inside the data chunk is
// dropped; non-finite float samples are replaced by silence so they cannot poison the mix.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

struct PcmData {
    int sampleRate = 0;
    int channels = 0;             // 1 or 2
    std::vector<float> samples;   // interleaved, frames() * channels values in [-1, 1] nominally

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

struct WavResult {
    std::optional<PcmData> pcm;  // set on success
    std::string error;           // "<name>: <problem>" on failure

    explicit operator bool() const { return pcm.has_value(); }
};

// `name` is used in error messages only (normally the file path).
WavResult DecodeWav(std::span<const std::uint8_t> bytes, std::string_view name);
// Reads and decodes a file; an unreadable file is an error like any other.
// Sound files larger than this are refused before any of it is read.
inline constexpr std::size_t kMaxWavFileBytes = 256u << 20;
WavResult LoadWavFile(const std::string& path);

// Encodes 16-bit PCM or 32-bit float WAV bytes. Used by tests and tools to make fixtures.
std::vector<std::uint8_t> EncodeWav(const PcmData& pcm, bool asFloat);

}  // namespace engine::audio
