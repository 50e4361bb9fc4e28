#include "tools/nvx/mpeg_audio.h"

#include "tools/nvx/byte_fields.h"

namespace {

// kbit/s by bitrate index 1 to 14, for MPEG-1 layers I, II, III and then MPEG-2/2.5
// layer I and layers II/III.
const int kBitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

const int kSampleRates[3] = {44100, 48000, 32000};  // MPEG-1; halved for 2, quartered for 2.5

}  // namespace

bool ParseMpegAudioFrame(const std::string& bytes, size_t at, MpegAudioFrame& frame) {
    if (at > bytes.size() || bytes.size() - at < 4) {
        return false;
    }
    const uint8_t b1 = Byte(bytes, at + 1), b2 = Byte(bytes, at + 2), b3 = Byte(bytes, at + 3);
    if (Byte(bytes, at) != 0xFF || (b1 & 0xE0) != 0xE0) {
        return false;
    }
    const int versionBits = (b1 >> 3) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layerBits = (b1 >> 1) & 3;    // 0: reserved, 1: III, 2: II, 3: I
    const int bitrateIndex = b2 >> 4;
    const int rateIndex = (b2 >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3) {
        return false;
    }
    const bool mpeg1 = versionBits == 3;
    frame.version = mpeg1 ? "MPEG-1" : versionBits == 2 ? "MPEG-2" : "MPEG-2.5";
    frame.layer = 4 - layerBits;
    const int table = mpeg1 ? frame.layer - 1 : frame.layer == 1 ? 3 : 4;
    frame.bitrateKbps = kBitrates[table][bitrateIndex];
    frame.sampleRateHz = kSampleRates[rateIndex] >> (mpeg1 ? 0 : versionBits == 2 ? 1 : 2);
    frame.channels = (b3 >> 6) == 3 ? 1 : 2;
    const uint32_t padding = (b2 >> 1) & 1;
    const uint32_t bitsPerSecond = uint32_t(frame.bitrateKbps) * 1000;
    const uint32_t rate = uint32_t(frame.sampleRateHz);
    if (frame.layer == 1) {
        frame.length = (12 * bitsPerSecond / rate + padding) * 4;
    } else if (frame.layer == 3 && !mpeg1) {
        frame.length = 72 * bitsPerSecond / rate + padding;  // half the samples per frame
    } else {
        frame.length = 144 * bitsPerSecond / rate + padding;
    }
    return true;
}

std::string MpegAudioFrameText(const MpegAudioFrame& frame) {
    static const char* const kLayers[] = {"", "I", "II", "III"};
    return std::string(frame.version) + " Layer " + kLayers[frame.layer] + ", " +
           std::to_string(frame.bitrateKbps) + " kbit/s, " + std::to_string(frame.sampleRateHz) +
           " Hz, " + (frame.channels == 1 ? "mono" : "stereo");
}

uint64_t Id3v2TagLength(const std::string& head) {
    if (!HasAt(head, 0, "ID3") || head.size() < 10) {
        return 0;
    }
    // The size is "synchsafe": four bytes of 7 bits each, so it never looks like a frame sync.
    uint64_t size = 0;
    for (size_t i = 6; i < 10; ++i) {
        size = size << 7 | (Byte(head, i) & 0x7F);
    }
    const bool hasFooter = (Byte(head, 5) & 0x10) != 0;
    return 10 + size + (hasFooter ? 10 : 0);
}
