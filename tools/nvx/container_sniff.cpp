#include "tools/nvx/container_sniff.h"

#include "tools/nvx/byte_fields.h"
#include "tools/nvx/mpeg_audio.h"

namespace {

SniffedContainer Found(Container container, const std::string& name,
                       const std::string& detail = "") {
    return SniffedContainer{container, name, detail};
}

std::string Plural(uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string WaveFormatName(uint32_t tag) {
    switch (tag) {
        case 1:
            return "PCM";
        case 3:
            return "IEEE float";
        case 0x55:
            return "MP3";
        case 0xFFFE:
            return "extensible";
        default:
            return "format " + std::to_string(tag);
    }
}

// The "fmt " chunk, looked for among the chunks that start in the head.
std::string WaveDetail(const std::string& head) {
    for (size_t at = 12; at + 8 <= head.size();) {
        const uint32_t size = Le32(head, at + 4);
        if (HasAt(head, at, "fmt ") && size >= 16 && at + 24 <= head.size()) {
            return WaveFormatName(Le16(head, at + 8)) + ", " +
                   Plural(Le16(head, at + 10), "channel", "channels") + ", " +
                   std::to_string(Le32(head, at + 12)) + " Hz, " +
                   std::to_string(Le16(head, at + 22)) + " bit";
        }
        if (size > head.size()) {
            break;
        }
        at += 8 + size + (size & 1);
    }
    return "";
}

// The main AVI header, where writers put it: first in the first list, "hdrl".
std::string AviDetail(const std::string& head) {
    if (!HasAt(head, 12, "LIST") || !HasAt(head, 20, "hdrl") || !HasAt(head, 24, "avih") ||
        head.size() < 72) {
        return "";
    }
    return std::to_string(Le32(head, 64)) + "x" + std::to_string(Le32(head, 68)) + ", " +
           Plural(Le32(head, 48), "frame", "frames") + ", " +
           Plural(Le32(head, 56), "stream", "streams");
}

SniffedContainer SniffRiff(const std::string& head) {
    std::string form = FourCcText(head, 8);
    if (form == "AVI ") {
        return Found(Container::Riff, "RIFF/AVI", AviDetail(head));
    }
    if (form == "WAVE") {
        return Found(Container::Riff, "RIFF/WAVE", WaveDetail(head));
    }
    while (!form.empty() && form.back() == ' ') {
        form.pop_back();
    }
    return Found(Container::Riff, "RIFF/" + form);
}

SniffedContainer SniffIsoBoxes(const std::string& head) {
    if (HasAt(head, 4, "ftyp")) {
        const std::string brand = FourCcText(head, 8);
        const std::string name = brand == "qt  " ? "MOV (QuickTime)" : "MP4";
        return Found(Container::Mp4, name, "major brand '" + brand + "'");
    }
    return Found(Container::Mp4, "MOV (QuickTime)", "no ftyp box");
}

// Old QuickTime files start straight with one of these boxes.
bool StartsWithQuickTimeBox(const std::string& head) {
    for (const char* type : {"moov", "mdat", "wide", "free", "skip", "pnot"}) {
        if (HasAt(head, 4, type) && Be32(head, 0) >= 8) {
            return true;
        }
    }
    return false;
}

// The EBML header's DocType element tells Matroska from WebM.
SniffedContainer SniffEbml(const std::string& head) {
    const EbmlNumber headerSize = ReadEbmlNumber(head, 4, false);
    size_t at = 4 + headerSize.length;
    const uint64_t end = headerSize.length ? at + headerSize.value : at;
    std::string docType;
    while (at < end && at < head.size()) {
        const EbmlNumber id = ReadEbmlNumber(head, at, true);
        const EbmlNumber size = ReadEbmlNumber(head, at + id.length, false);
        if (!id.length || !size.length) {
            break;
        }
        at += id.length + size.length;
        if (size.value > head.size()) {
            break;
        }
        if (id.value == 0x4282) {
            docType = head.substr(at < head.size() ? at : head.size(), size_t(size.value));
            docType.erase(docType.find_last_not_of('\0') + 1);
            break;
        }
        at += size_t(size.value);
    }
    const std::string name = docType == "webm" ? "WebM" : "Matroska";
    return Found(Container::Matroska, name, docType.empty() ? "" : "DocType '" + docType + "'");
}

std::string OggCodec(const std::string& head) {
    const size_t packet = 27 + Byte(head, 26);
    const struct {
        const char* magic;
        size_t length;
        const char* codec;
    } kCodecs[] = {
        {"\x01vorbis", 7, "Vorbis"},
        {"OpusHead", 8, "Opus"},
        {"\x80theora", 7, "Theora"},
        {"\x7F"
         "FLAC",
         5, "FLAC"},
        {"Speex   ", 8, "Speex"},
    };
    for (const auto& codec : kCodecs) {
        if (HasAt(head, packet, std::string(codec.magic, codec.length))) {
            return std::string("first stream ") + codec.codec;
        }
    }
    return "";
}

// STREAMINFO, which is always the first metadata block.
std::string FlacDetail(const std::string& head) {
    if ((Byte(head, 4) & 0x7F) != 0 || Be24(head, 5) < 34 || head.size() < 26) {
        return "";
    }
    const uint64_t bits = Be64(head, 18);  // rate:20 channels-1:3 bits-1:5 samples:36
    return std::to_string(bits >> 44) + " Hz, " +
           Plural(((bits >> 41) & 7) + 1, "channel", "channels") + ", " +
           std::to_string(((bits >> 36) & 31) + 1) + " bit";
}

std::string PngDetail(const std::string& head) {
    if (!HasAt(head, 12, "IHDR") || head.size() < 26) {
        return "";
    }
    static const char* const kColourTypes[] = {"grey",       "", "RGB", "palette",
                                               "grey+alpha", "", "RGBA"};
    const uint8_t colour = Byte(head, 25);
    const std::string colourName = colour < 7 ? kColourTypes[colour] : "";
    return std::to_string(Be32(head, 16)) + "x" + std::to_string(Be32(head, 20)) + ", " +
           std::to_string(Byte(head, 24)) + "-bit " +
           (colourName.empty() ? "colour type " + std::to_string(colour) : colourName);
}

// The frame header (SOFn) among the segments that start in the head.
std::string JpegDetail(const std::string& head) {
    for (size_t at = 2; at + 4 <= head.size() && Byte(head, at) == 0xFF;) {
        const uint8_t marker = Byte(head, at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA) {  // image data follows; no frame header came before it
            break;
        }
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame && at + 10 <= head.size()) {
            static const char* const kCodings[] = {"baseline", "extended", "progressive"};
            return std::to_string(Be16(head, at + 7)) + "x" + std::to_string(Be16(head, at + 5)) +
                   ", " + Plural(Byte(head, at + 9), "component", "components") + ", " +
                   (marker <= 0xC2 ? kCodings[marker - 0xC0]
                                   : "SOF" + std::to_string(marker - 0xC0));
        }
        at += 2 + Be16(head, at + 2);
    }
    return "";
}

// The sync byte 0x47 at the start of three packets in a row (two when the head is short).
bool LooksLikeTransportStream(const std::string& head, size_t syncAt, size_t packet) {
    return head.size() > syncAt + packet && Byte(head, syncAt) == 0x47 &&
           Byte(head, syncAt + packet) == 0x47 &&
           (head.size() <= syncAt + 2 * packet || Byte(head, syncAt + 2 * packet) == 0x47);
}

SniffedContainer SniffMpegAudio(const std::string& head) {
    const uint64_t tag = Id3v2TagLength(head);
    MpegAudioFrame frame;
    if (tag) {
        const std::string tagText = "ID3v2." + std::to_string(Byte(head, 3)) + " tag";
        const bool frameFollows = tag < head.size() && ParseMpegAudioFrame(head, tag, frame);
        return Found(Container::Mp3, "MP3",
                     frameFollows ? tagText + ", " + MpegAudioFrameText(frame) : tagText);
    }
    // A frame sync alone turns up in all sorts of data: a second frame must follow the first.
    MpegAudioFrame next;
    if (ParseMpegAudioFrame(head, 0, frame) &&
        (head.size() < frame.length + 4 || ParseMpegAudioFrame(head, frame.length, next))) {
        return Found(Container::Mp3, frame.layer == 3 ? "MP3" : "MPEG audio",
                     MpegAudioFrameText(frame));
    }
    return Found(Container::Unknown, "unknown");
}

}  // namespace

SniffedContainer SniffContainer(const std::string& head) {
    if (HasAt(head, 0, "RIFF") && head.size() >= 12) {
        return SniffRiff(head);
    }
    if (HasAt(head, 4, "ftyp") || StartsWithQuickTimeBox(head)) {
        return SniffIsoBoxes(head);
    }
    if (Be32(head, 0) == 0x1A45DFA3) {
        return SniffEbml(head);
    }
    if (HasAt(head, 0, "OggS")) {
        return Found(Container::Ogg, "Ogg", OggCodec(head));
    }
    if (HasAt(head, 0, "fLaC")) {
        return Found(Container::Flac, "FLAC", FlacDetail(head));
    }
    if (HasAt(head, 0, "\x89PNG\r\n\x1A\n")) {
        return Found(Container::Png, "PNG", PngDetail(head));
    }
    if (HasAt(head, 0, "\xFF\xD8\xFF")) {
        return Found(Container::Jpeg, "JPEG", JpegDetail(head));
    }
    if (LooksLikeTransportStream(head, 0, 188)) {
        return Found(Container::MpegTs, "MPEG-TS", "188-byte packets");
    }
    if (LooksLikeTransportStream(head, 4, 192)) {
        return Found(Container::MpegTs, "MPEG-TS", "192-byte packets (M2TS)");
    }
    return SniffMpegAudio(head);
}
