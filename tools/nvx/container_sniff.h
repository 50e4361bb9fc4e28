#pragma once
// Recognises a file's container from its first bytes alone.
#include <cstddef>
#include <string>

enum class Container { Unknown, Riff, Mp4, Matroska, MpegTs, Mp3, Flac, Ogg, Png, Jpeg };

// How many of the file's first bytes SniffContainer looks at (fewer when the file is shorter).
constexpr size_t kSniffBytes = 4096;

struct SniffedContainer {
    Container container = Container::Unknown;
    std::string name;    // "RIFF/AVI", "MP4", "WebM", ...; "unknown" when not recognised
    std::string detail;  // what the first bytes also tell, e.g. "1x1, 8-bit RGB"; may be ""
};

SniffedContainer SniffContainer(const std::string& head);
