/*
 * Checks the WAV decoder and encoder, mostly against files put together byte by byte in memory.
 * Small helpers append little-endian numbers, wrap bodies in chunks and put the RIFF header in
 * front, so a case can bend one field and leave the rest valid. The bytes then go to DecodeWav
 * with a file name, and the result holds either PCM data or an error text that starts with that
 * name. Encoder output serves for the round trip and as the good file that the damaged ones are
 * cut from. One case goes through a real file on disk to cover loading as a clip.
 */
#include "platform/audio/wav.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"

namespace engine::audio {
namespace {

using Bytes = std::vector<std::uint8_t>;

// RIFF numbers are little-endian, so the low byte goes first: 0xFFFE is stored as FE FF. Bits
// above the low 16 are dropped.
void U16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xff));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
void U32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}
// Exactly four characters of the id are copied, so "fmt " needs its trailing space. The size field
// leaves out the pad byte: a 3-byte body records 3 but takes up 4 bytes. The default of declared
// is a marker for the real body size.
void Chunk(Bytes& b, const char* id, const Bytes& body, std::uint32_t declared = 0xffffffffu) {
    b.insert(b.end(), id, id + 4);
    U32(b, declared == 0xffffffffu ? static_cast<std::uint32_t>(body.size()) : declared);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2) b.push_back(0);
}
Bytes Fmt(unsigned format, unsigned channels, unsigned rate, unsigned bits) {
    Bytes f;
    U16(f, format);
    U16(f, channels);
    U32(f, rate);
    // Byte rate, then block align below. For 22050 Hz mono 16-bit they are 44100 and 2.
    // Multiplying before dividing by 8 keeps the integer result exact.
    U32(f, rate * channels * bits / 8);
    U16(f, channels * bits / 8);
    U16(f, bits);
    return f;
}
Bytes Riff(const Bytes& chunks) {
    Bytes b = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out the tag and the size field themselves, but counts the 4 bytes of
    // "WAVE".
    U32(b, static_cast<std::uint32_t>(4 + chunks.size()));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}
Bytes Pcm16(std::initializer_list<int> values) {
    Bytes d;
    // Going through int16 and uint16 keeps the two's complement bits without sign extension:
    // -32768 becomes 0x8000 and is stored as 00 80.
    for (int v : values) U16(d, static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    return d;
}

TEST(Wav, Decodes16BitMonoWithUnknownChunksAndPadding) {
    Bytes chunks;
    Chunk(chunks, "LIST", {'a', 'b', 'c'});  // odd size: padded
    Chunk(chunks, "fmt ", Fmt(1, 1, 22050, 16));
    Chunk(chunks, "data", Pcm16({0, 16384, -32768, 32767}));
    WavResult r = DecodeWav(Riff(chunks), "pop.wav");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.pcm->sampleRate, 22050);
    EXPECT_EQ(r.pcm->channels, 1);
    ASSERT_EQ(r.pcm->frames(), 4u);
    EXPECT_FLOAT_EQ(r.pcm->samples[1], 0.5f);
    EXPECT_FLOAT_EQ(r.pcm->samples[2], -1.0f);
    // Samples are scaled by 1/32768, so 16384 gives exactly 0.5, but 32767 gives about 0.99997 and
    // needs a tolerance.
    EXPECT_NEAR(r.pcm->samples[3], 1.0f, 1e-4);
}

TEST(Wav, FloatStereoRoundTripsAndDropsNonFinite) {
    PcmData pcm;
    pcm.sampleRate = 48000;
    pcm.channels = 2;
    pcm.samples = {0.25f, -0.75f, std::numeric_limits<float>::quiet_NaN(), 1.5f, 0.0f};  // last is a partial frame
    WavResult r = DecodeWav(EncodeWav(pcm, true), "music.wav");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.pcm->channels, 2);
    ASSERT_EQ(r.pcm->frames(), 2u);
    // Five values over two channels make two whole frames, so the fifth is dropped. NaN comes back
    // as 0, while 1.5 is kept and not clamped to 1.
    EXPECT_EQ(r.pcm->samples, (std::vector<float>{0.25f, -0.75f, 0.0f, 1.5f}));
}

TEST(Wav, DecodesExtensibleFormat) {
    Bytes f = Fmt(0xFFFE, 2, 44100, 16);
    U16(f, 22);      // cbSize
    U16(f, 16);      // valid bits
    U32(f, 3);       // channel mask
    U16(f, 1);       // sub-format: PCM, then the rest of the GUID
    // Fills the 16-byte GUID after its first two bytes. The extension is then 2 + 4 + 16 = 22
    // bytes, matching cbSize.
    f.insert(f.end(), 14, 0);
    Bytes chunks;
    Chunk(chunks, "fmt ", f);
    Chunk(chunks, "data", Pcm16({100, -100}));
    WavResult r = DecodeWav(Riff(chunks), "ext.wav");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.pcm->frames(), 1u);
}

TEST(Wav, BadFilesGiveErrorsNamingTheFile) {
    PcmData pcm{48000, 1, std::vector<float>(100, 0.1f)};
    const Bytes good = EncodeWav(pcm, false);
    Bytes truncated(good.begin(), good.end() - 11);
    Bytes tiny(good.begin(), good.begin() + 8);
    Bytes halfHeader = good;
    // Three bytes of an 8-byte chunk header after a complete data chunk: the decoder must still
    // report the leftover.
    halfHeader.insert(halfHeader.end(), {'j', 'u', 'n'});
    Bytes notRiff = good;
    notRiff[0] = 'X';

    Bytes noData, noFmt, shortFmt, bits24, threeChannels, badAlign, emptyData;
    Chunk(noData, "fmt ", Fmt(1, 1, 48000, 16));
    Chunk(noFmt, "data", Pcm16({1, 2}));
    Chunk(shortFmt, "fmt ", Bytes(10, 0));
    Chunk(shortFmt, "data", Pcm16({1}));
    Chunk(bits24, "fmt ", Fmt(1, 1, 48000, 24));
    Chunk(bits24, "data", Bytes(6, 0));
    Chunk(threeChannels, "fmt ", Fmt(1, 3, 48000, 16));
    Chunk(threeChannels, "data", Pcm16({1, 2, 3}));
    Bytes align = Fmt(1, 2, 48000, 16);
    // Offset 12 is the low byte of block align, after 2 + 2 + 4 + 4 bytes. The consistent value
    // would be 2 * 16 / 8 = 4.
    align[12] = 2;  // block align 2 for two 16-bit channels
    Chunk(badAlign, "fmt ", align);
    Chunk(badAlign, "data", Pcm16({1, 2}));
    Chunk(emptyData, "fmt ", Fmt(1, 1, 48000, 16));
    Chunk(emptyData, "data", {});

    struct Case {
        const char* label;
        Bytes bytes;
        const char* problem;
    };
    const Case cases[] = {
        {"truncated data", truncated, "truncated 'data' chunk"},
        {"tiny", tiny, "too short"},
        {"partial chunk header", halfHeader, "truncated chunk header"},
        {"not riff", notRiff, "not a RIFF/WAVE"},
        {"no data", Riff(noData), "no 'data' chunk"},
        {"no fmt", Riff(noFmt), "no 'fmt ' chunk"},
        {"short fmt", Riff(shortFmt), "'fmt ' chunk too short"},
        {"24-bit", Riff(bits24), "unsupported sample format"},
        {"3 channels", Riff(threeChannels), "3 channels"},
        {"bad align", Riff(badAlign), "block align"},
        {"empty data", Riff(emptyData), "no audio frames"},
        {"empty file", Bytes{}, "too short"},
    };
    for (const Case& c : cases) {
        WavResult r = DecodeWav(c.bytes, "sounds/bad.wav");
        EXPECT_FALSE(r) << c.label;
        // rfind with position 0 matches only at the start, so the file name must lead the message.
        EXPECT_EQ(r.error.rfind("sounds/bad.wav: ", 0), 0u) << c.label << ": " << r.error;
        EXPECT_NE(r.error.find(c.problem), std::string::npos) << c.label << ": " << r.error;
    }
}

TEST(Wav, TruncatedFileOnDiskFailsToLoadAsClip) {
    PcmData pcm{48000, 1, std::vector<float>(64, 0.2f)};
    Bytes bytes = EncodeWav(pcm, false);
    bytes.resize(bytes.size() - 20);
    const auto path = std::filesystem::temp_directory_path() / "timberhaven_truncated_test.wav";
    {
        // The inner scope closes the stream, so the bytes are written out before LoadWav opens the
        // file.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string error;
    EXPECT_EQ(AudioClip::LoadWav(path.string(), &error), nullptr);
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
    std::filesystem::remove(path);

    EXPECT_EQ(AudioClip::LoadWav("/nonexistent/dir/x.wav", &error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::audio
