/*
 * Turns WAV bytes into interleaved float samples and writes such samples back out as WAV bytes.
 * LoadWavFile reads a size-limited file into memory and passes it to DecodeWav, which first walks
 * the chunk list, then validates the format fields, and only then converts the samples. Each
 * failure goes through Fail, so callers get a message and no audio. EncodeWav shares the
 * little-endian conventions and format tags with the decoder, and its output is laid out in the
 * plain form that DecodeWav reads. Nothing is shared between calls.
 */
#include "platform/audio/wav.h"

#include <bit>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "platform/storage/file_system.h"

namespace engine::audio {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Built from single bytes, so neither host byte order nor alignment matters: 0x80 0xBB gives
// 0xBB80, or 48000. The caller must have checked that both bytes exist.
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t ReadU32(const std::uint8_t* p) {
    // Each byte is widened before shifting, because a top byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// The array type admits four-character ids plus their terminator, which the comparison leaves out.
bool IdIs(const std::uint8_t* p, const char (&id)[5]) { return std::memcmp(p, id, 4) == 0; }

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}
void PutId(std::vector<std::uint8_t>& out, const char (&id)[5]) {
    for (std::size_t i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(id[i]));
}

// Leaves pcm unset, which is what makes the result test false.
WavResult Fail(std::string_view name, std::string_view problem) {
    WavResult r;
    r.error = fmt::format("{}: {}", name, problem);
    return r;
}

// A view into the caller's bytes; it owns nothing and is valid only while they are.
struct Chunk {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

}  // namespace

WavResult DecodeWav(std::span<const std::uint8_t> bytes, std::string_view name) {
    if (bytes.size() < 12) return Fail(name, "too short for a RIFF header (truncated file?)");
    if (!IdIs(bytes.data(), "RIFF") || !IdIs(bytes.data() + 8, "WAVE"))
        return Fail(name, "not a RIFF/WAVE file");

    // The RIFF size is not trusted (some writers leave it 0); chunk sizes are checked one by one.
    Chunk fmtChunk, dataChunk;
    bool haveFmt = false, haveData = false;
    std::size_t pos = 12;
    while (pos < bytes.size()) {
        // Between one and seven leftover bytes also fail the decode, even after a complete 'data'
        // chunk.
        if (bytes.size() - pos < 8) return Fail(name, fmt::format("truncated chunk header at byte {}", pos));
        const std::uint8_t* header = bytes.data() + pos;
        std::size_t size = ReadU32(header + 4);
        std::size_t bodyStart = pos + 8;
        // Cannot wrap, since at least 8 bytes remain here. Comparing the declared size with what
        // is left also avoids a sum that could overflow.
        std::size_t available = bytes.size() - bodyStart;
        std::string id(reinterpret_cast<const char*>(header), 4);
        if (size > available)
            return Fail(name, fmt::format("truncated '{}' chunk: {} bytes declared, {} present", id, size, available));
        Chunk c{bytes.data() + bodyStart, size};
        // The first chunk of each kind wins; a repeated one is skipped like an unknown chunk.
        if (IdIs(header, "fmt ") && !haveFmt) {
            fmtChunk = c;
            haveFmt = true;
        } else if (IdIs(header, "data") && !haveData) {
            dataChunk = c;
            haveData = true;
        }
        // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
        pos = bodyStart + size + (size & 1u);
    }
    if (!haveFmt) return Fail(name, "no 'fmt ' chunk");
    if (!haveData) return Fail(name, "no 'data' chunk");
    if (fmtChunk.size < 16) return Fail(name, fmt::format("'fmt ' chunk too short ({} bytes)", fmtChunk.size));

    const std::uint8_t* f = fmtChunk.data;
    std::uint16_t format = ReadU16(f);
    std::uint16_t channels = ReadU16(f + 2);
    std::uint32_t sampleRate = ReadU32(f + 4);
    std::uint16_t blockAlign = ReadU16(f + 12);
    std::uint16_t bits = ReadU16(f + 14);
    if (format == kFormatExtensible) {
        // cbSize(2) validBits(2) channelMask(4) then the sub-format GUID, whose first two bytes
        // are the plain format tag.
        if (fmtChunk.size < 40) return Fail(name, "extensible 'fmt ' chunk too short");
        // Offset 24 is the 16 basic bytes plus the 8 listed above. From here on, the plain and
        // extensible forms share the same checks.
        format = ReadU16(f + 24);
    }
    if (channels != 1 && channels != 2)
        return Fail(name, fmt::format("{} channels (only mono and stereo are supported)", channels));
    if (sampleRate == 0 || sampleRate > 384000) return Fail(name, fmt::format("bad sample rate {}", sampleRate));
    bool pcm16 = format == kFormatPcm && bits == 16;
    bool float32 = format == kFormatFloat && bits == 32;
    if (!pcm16 && !float32)
        return Fail(name, fmt::format("unsupported sample format {} with {} bits (need 16-bit PCM or 32-bit float)",
                                      format, bits));
    std::size_t bytesPerSample = bits / 8u;
    // With one or two channels and 2 or 4 bytes per sample established above, this also guarantees
    // a nonzero divisor for the frame count. Stereo 16-bit needs 4.
    if (blockAlign != channels * bytesPerSample)
        return Fail(name, fmt::format("block align {} does not match {} channels of {} bits", blockAlign, channels, bits));

    // Integer division drops the partial frame: 10 bytes at block align 4 give 2 frames.
    std::size_t frames = dataChunk.size / blockAlign;
    if (frames == 0) return Fail(name, "'data' chunk holds no audio frames");

    WavResult result;
    // The result counts as a success from here, so every check that can fail has to come earlier.
    PcmData& out = result.pcm.emplace();
    out.sampleRate = static_cast<int>(sampleRate);
    out.channels = channels;
    out.samples.resize(frames * channels);
    const std::uint8_t* d = dataChunk.data;
    for (std::size_t i = 0; i < out.samples.size(); ++i) {
        const std::uint8_t* s = d + i * bytesPerSample;
        if (pcm16) {
            // The cast restores the sign: 0x8000 becomes -32768 and so exactly -1.0, while 32767
            // gives just under 1.0.
            auto v = static_cast<std::int16_t>(ReadU16(s));
            out.samples[i] = static_cast<float>(v) / 32768.0f;
        } else {
            float v = std::bit_cast<float>(ReadU32(s));
            // Finite values beyond [-1, 1] are kept as they are.
            out.samples[i] = std::isfinite(v) ? v : 0.0f;
        }
    }
    return result;
}

WavResult LoadWavFile(const std::string& path) {
    // Never opened for a blocking read (a FIFO named like a sound would stall the start for
    // good), and the size is checked before a byte is read.
    std::string text;
    PosixFileSystem disk;
    if (auto read = disk.ReadAtMost(path, text, kMaxWavFileBytes); !read) {
        if (read.IsNotFound()) return Fail(path, "cannot open file");
        if (read.IsNotRegular()) return Fail(path, "not a regular file");
        return Fail(path, read.Error());
    }
    // Copied because the decoder takes unsigned bytes. The result holds its own samples, so both
    // buffers may go away on return.
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return DecodeWav(bytes, path);
}

std::vector<std::uint8_t> EncodeWav(const PcmData& pcm, bool asFloat) {
    const std::uint16_t bits = asFloat ? 32 : 16;
    const auto channels = static_cast<std::uint16_t>(pcm.channels);
    const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    const auto dataSize = static_cast<std::uint32_t>(pcm.samples.size() * (bits / 8u));
    std::vector<std::uint8_t> out;
    // 44 is the 12-byte RIFF header, 24 bytes of 'fmt ' chunk and the 8-byte 'data' header.
    out.reserve(44 + dataSize);
    PutId(out, "RIFF");
    // The RIFF size leaves out its own id and size field, hence 36 rather than 44.
    PutU32(out, 36 + dataSize);
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, asFloat ? kFormatFloat : kFormatPcm);
    PutU16(out, channels);
    PutU32(out, static_cast<std::uint32_t>(pcm.sampleRate));
    // Bytes per second: 48000 Hz at block align 4 gives 192000.
    PutU32(out, static_cast<std::uint32_t>(pcm.sampleRate) * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, bits);
    PutId(out, "data");
    PutU32(out, dataSize);
    for (float s : pcm.samples) {
        if (asFloat) {
            PutU32(out, std::bit_cast<std::uint32_t>(s));
        } else {
            // Clamping first keeps the product within 16 bits. Scaling by 32767 while decoding
            // divides by 32768 means 1.0 comes back as about 0.99997.
            float c = std::fmax(-1.0f, std::fmin(1.0f, s));
            PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrint(c * 32767.0f))));
        }
    }
    return out;
}

}  // namespace engine::audio
