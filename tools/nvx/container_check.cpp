#include "tools/nvx/container_check.h"

#include "tools/nvx/byte_fields.h"
#include "tools/nvx/mpeg_audio.h"

namespace {

std::string N(uint64_t number) {
    return std::to_string(number);
}

std::string Plural(uint64_t count, const char* one, const char* many) {
    return N(count) + " " + (count == 1 ? one : many);
}

CompletenessVerdict Complete(const std::string& reason) {
    return {Completeness::Complete, reason};
}

CompletenessVerdict Incomplete(const std::string& reason) {
    return {Completeness::Incomplete, reason};
}

// For a part that begins at `at` and is `length` bytes long, more than the file has left.
CompletenessVerdict CutShort(const std::string& what, uint64_t at, uint64_t length,
                             uint64_t fileSize) {
    return Incomplete(what + " at offset " + N(at) + " needs " + N(length) +
                      " bytes, the file ends " + N(length - (fileSize - at)) + " bytes short");
}

CompletenessVerdict HeaderCutShort(const std::string& what, uint64_t at) {
    return Incomplete("the file ends inside the header of the " + what + " at offset " + N(at));
}

// RIFF chunks follow each other to the end of the file: one for WAVE and small AVI files,
// more for AVI files over 1 GB. A writer that was stopped leaves the size field short (often 0).
CompletenessVerdict CheckRiff(const FileBytes& file) {
    uint64_t at = 0;
    uint64_t chunks = 0;
    while (at < file.size) {
        const std::string header = file.read(at, 8);
        if (header.size() < 8) {
            return HeaderCutShort("RIFF chunk", at);
        }
        if (!HasAt(header, 0, "RIFF")) {
            return Incomplete("the RIFF size fields cover " + N(at) + " of the file's " +
                              N(file.size) + " bytes");
        }
        const uint64_t length = 8 + uint64_t(Le32(header, 4));
        if (length > file.size - at) {
            return CutShort("the RIFF chunk", at, length, file.size);
        }
        // Chunks are padded to an even length; a missing pad byte at the very end is harmless.
        at += length + (length & 1);
        ++chunks;
    }
    return Complete(chunks == 1 ? "the RIFF size field matches the file size"
                                : N(chunks) + " RIFF chunks fill the file");
}

// The top-level boxes of MP4 and MOV files add up to the file; the index (moov) of a
// recording that was cut off is missing, as it is written last.
CompletenessVerdict CheckIsoBoxes(const FileBytes& file) {
    uint64_t at = 0;
    uint64_t boxes = 0;
    bool hasIndex = false;
    while (at < file.size) {
        const std::string header = file.read(at, 16);
        if (header.size() < 8) {
            return HeaderCutShort("box", at);
        }
        const std::string type = FourCcText(header, 4);
        uint64_t length = Be32(header, 0);
        uint64_t headerLength = 8;
        if (length == 1) {  // a 64-bit size follows the type
            if (header.size() < 16) {
                return HeaderCutShort("box '" + type + "'", at);
            }
            length = Be64(header, 8);
            headerLength = 16;
        } else if (length == 0) {  // the box runs to the end of the file
            length = file.size - at;
        }
        if (length < headerLength) {
            return Incomplete("box '" + type + "' at offset " + N(at) +
                              " has an impossible size of " + N(length) + " bytes");
        }
        if (length > file.size - at) {
            return CutShort("box '" + type + "'", at, length, file.size);
        }
        hasIndex = hasIndex || type == "moov";
        at += length;
        ++boxes;
    }
    if (!hasIndex) {
        return Incomplete(Plural(boxes, "top-level box fills", "top-level boxes fill") +
                          " the file, but there is no moov box: the index is missing");
    }
    return Complete(Plural(boxes, "top-level box fills", "top-level boxes fill") +
                    " the file, moov among them");
}

std::string EbmlElementName(uint64_t id) {
    if (id == 0x1A45DFA3) {
        return "EBML header";
    }
    if (id == 0x18538067) {
        return "Segment";
    }
    static const char kHex[] = "0123456789ABCDEF";
    std::string hex;
    for (; id; id >>= 4) {
        hex.insert(hex.begin(), kHex[id & 15]);
    }
    return "element 0x" + hex;
}

// Matroska and WebM: the EBML header and the Segment, each with its size, fill the file.
CompletenessVerdict CheckEbml(const FileBytes& file) {
    uint64_t at = 0;
    uint64_t elements = 0;
    while (at < file.size) {
        const std::string header = file.read(at, 12);  // an ID of up to 4 bytes, a size of up to 8
        const EbmlNumber id = ReadEbmlNumber(header, 0, true);
        const EbmlNumber size = ReadEbmlNumber(header, id.length, false);
        if (!id.length || !size.length) {
            const bool zeroLead =
                Byte(header, 0) == 0 || (id.length && Byte(header, id.length) == 0);
            return zeroLead ? Incomplete("no EBML element starts at offset " + N(at))
                            : HeaderCutShort("EBML element", at);
        }
        const std::string name = EbmlElementName(id.value);
        if (size.allOnes) {
            return {Completeness::CannotTell,
                    "the " + name + " at offset " + N(at) + " has no recorded size (written live)"};
        }
        const uint64_t headerLength = id.length + size.length;
        if (size.value > file.size - at - headerLength) {
            return CutShort("the " + name, at, headerLength + size.value, file.size);
        }
        at += headerLength + size.value;
        ++elements;
    }
    return Complete(Plural(elements, "top-level element fills", "top-level elements fill") +
                    " the file");
}

// Transport streams are a run of fixed-size packets, each starting with the sync byte 0x47;
// M2TS puts a 4-byte time stamp before each packet.
CompletenessVerdict CheckTransportStream(const FileBytes& file) {
    const bool timeStamped = Byte(file.read(0, 1), 0) != 0x47;
    const uint64_t packet = timeStamped ? 192 : 188;
    const uint64_t left = file.size % packet;
    if (left) {
        return Incomplete("the last " + N(packet) + "-byte packet has only " + N(left) + " bytes");
    }
    const uint64_t last = file.size - packet;
    if (Byte(file.read(last + (timeStamped ? 4 : 0), 1), 0) != 0x47) {
        return Incomplete("the last packet, at offset " + N(last) + ", has no sync byte");
    }
    return Complete(N(file.size / packet) + " whole " + N(packet) + "-byte packets");
}

// MP3: an optional ID3v2 tag, then audio frames one after the other to the end, where an
// ID3v1 or APE tag may follow.
CompletenessVerdict CheckMpegAudio(const FileBytes& file) {
    uint64_t at = Id3v2TagLength(file.read(0, 10));
    if (at > file.size) {
        return CutShort("the ID3v2 tag", 0, at, file.size);
    }
    uint64_t frames = 0;
    while (at < file.size) {
        const std::string header = file.read(at, 8);
        MpegAudioFrame frame;
        if (!ParseMpegAudioFrame(header, 0, frame)) {
            const bool endTag = (HasAt(header, 0, "TAG") && file.size - at == 128) ||
                                HasAt(header, 0, "APETAGEX") || HasAt(header, 0, "LYRICS");
            if (endTag && frames > 0) {
                return Complete(Plural(frames, "whole frame", "whole frames") +
                                ", then a tag at the end");
            }
            if (header.size() < 4) {
                return HeaderCutShort("frame", at);
            }
            return Incomplete(frames == 0 ? "no audio frame starts at offset " + N(at)
                                          : "after " + Plural(frames, "frame", "frames") +
                                                " no frame header at offset " + N(at));
        }
        if (frame.length > file.size - at) {
            return CutShort("frame " + N(frames + 1), at, frame.length, file.size);
        }
        at += frame.length;
        ++frames;
    }
    if (frames == 0) {
        return Incomplete("there are no audio frames after the ID3v2 tag");
    }
    return Complete(Plural(frames, "whole frame fills", "whole frames fill") + " the file");
}

// FLAC frames carry no length, so only the metadata is followed to its end; that audio
// follows it is all that is checked of the rest.
CompletenessVerdict CheckFlac(const FileBytes& file) {
    uint64_t at = 4;
    uint64_t blocks = 0;
    for (bool last = false; !last;) {
        const std::string header = file.read(at, 4);
        if (header.size() < 4) {
            return HeaderCutShort("metadata block", at);
        }
        if (blocks == 0 && (Byte(header, 0) & 0x7F) != 0) {
            return Incomplete("the first metadata block is not STREAMINFO");
        }
        last = (Byte(header, 0) & 0x80) != 0;
        const uint64_t length = 4 + uint64_t(Be24(header, 1));
        if (length > file.size - at) {
            return CutShort("metadata block " + N(blocks + 1), at, length, file.size);
        }
        at += length;
        ++blocks;
    }
    const std::string frame = file.read(at, 2);
    if (frame.empty()) {
        return Incomplete("the metadata is whole, but no audio follows it");
    }
    if (Byte(frame, 0) != 0xFF || (Byte(frame, 1) & 0xFE) != 0xF8) {
        return Incomplete("no audio frame follows the metadata at offset " + N(at));
    }
    return Complete(Plural(blocks, "metadata block", "metadata blocks") +
                    " whole and audio follows (its end is not checked)");
}

// Ogg pages follow each other to the end of the file, and the last one ends its stream.
CompletenessVerdict CheckOgg(const FileBytes& file) {
    uint64_t at = 0;
    uint64_t pages = 0;
    bool endsStream = false;
    while (at < file.size) {
        const std::string header = file.read(at, 27 + 255);  // the fixed part, the segment table
        const size_t segments = Byte(header, 26);
        if (header.size() < 27 + segments) {
            return HeaderCutShort("Ogg page", at);
        }
        if (!HasAt(header, 0, "OggS")) {
            return Incomplete("no Ogg page starts at offset " + N(at));
        }
        uint64_t length = 27 + segments;
        for (size_t i = 0; i < segments; ++i) {
            length += Byte(header, 27 + i);
        }
        if (length > file.size - at) {
            return CutShort("page " + N(pages + 1), at, length, file.size);
        }
        endsStream = (Byte(header, 5) & 0x04) != 0;
        at += length;
        ++pages;
    }
    if (!endsStream) {
        return Incomplete(Plural(pages, "whole page", "whole pages") +
                          ", but the last one does not end the stream");
    }
    return Complete(Plural(pages, "whole page", "whole pages") + ", the last one ends the stream");
}

// PNG chunks follow the signature; IEND is the last one.
CompletenessVerdict CheckPng(const FileBytes& file) {
    uint64_t at = 8;
    uint64_t chunks = 0;
    while (at < file.size) {
        const std::string header = file.read(at, 8);
        if (header.size() < 8) {
            return HeaderCutShort("chunk", at);
        }
        const std::string type = FourCcText(header, 4);
        const uint64_t length = 12 + uint64_t(Be32(header, 0));  // length, type, data, CRC
        if (length > file.size - at) {
            return CutShort("chunk '" + type + "'", at, length, file.size);
        }
        at += length;
        ++chunks;
        if (type == "IEND") {
            const uint64_t after = file.size - at;
            return Complete(after ? "the chunks end with IEND, then " + N(after) + " other bytes"
                                  : "the chunks end with IEND at the end of the file");
        }
    }
    return Incomplete(Plural(chunks, "whole chunk", "whole chunks") + " but no IEND chunk");
}

CompletenessVerdict CheckJpeg(const FileBytes& file) {
    if (file.size >= 4 && file.read(file.size - 2, 2) == "\xFF\xD9") {
        return Complete("the file ends with the end-of-image marker FFD9");
    }
    return Incomplete("the file does not end with the end-of-image marker FFD9");
}

}  // namespace

CompletenessVerdict CheckComplete(Container container, const FileBytes& file) {
    if (file.size == 0) {
        return {Completeness::CannotTell, "the file is empty"};
    }
    switch (container) {
        case Container::Riff:
            return CheckRiff(file);
        case Container::Mp4:
            return CheckIsoBoxes(file);
        case Container::Matroska:
            return CheckEbml(file);
        case Container::MpegTs:
            return CheckTransportStream(file);
        case Container::Mp3:
            return CheckMpegAudio(file);
        case Container::Flac:
            return CheckFlac(file);
        case Container::Ogg:
            return CheckOgg(file);
        case Container::Png:
            return CheckPng(file);
        case Container::Jpeg:
            return CheckJpeg(file);
        case Container::Unknown:
            break;
    }
    return {Completeness::CannotTell, "the container is not recognised"};
}
