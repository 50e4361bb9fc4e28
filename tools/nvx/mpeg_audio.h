#pragma once
// MPEG audio frame headers (MPEG-1, -2 and -2.5, layers I to III): what MP3 files consist of.
#include <cstdint>
#include <string>

struct MpegAudioFrame {
    const char* version = "";  // "MPEG-1", "MPEG-2" or "MPEG-2.5"
    int layer = 0;             // 1 to 3
    int bitrateKbps = 0;
    int sampleRateHz = 0;
    int channels = 0;
    uint32_t length = 0;  // the whole frame, header included, in bytes
};

// Reads the 4-byte frame header at `at`. False when there is none: no sync, a reserved
// version, layer, bitrate or sample rate, or a free-format bitrate (no fixed frame length).
bool ParseMpegAudioFrame(const std::string& bytes, size_t at, MpegAudioFrame& frame);

// "MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo".
std::string MpegAudioFrameText(const MpegAudioFrame& frame);

// The length of the ID3v2 tag that opens `head` (header, tag and footer), 0 when there is none.
uint64_t Id3v2TagLength(const std::string& head);
