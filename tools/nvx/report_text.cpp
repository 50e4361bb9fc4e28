#include "tools/nvx/report_text.h"

namespace {

std::string Line(const std::string& text) {
    return text + "\r\n";
}

std::string ContainerLine(const SniffedContainer& sniffed, uint64_t size) {
    std::string detail = sniffed.detail;
    if (sniffed.container == Container::Unknown) {
        detail = size == 0 ? "the file is empty"
                           : "not RIFF, MP4/MOV, Matroska/WebM, MPEG-TS, MP3, FLAC, Ogg, PNG "
                             "or JPEG";
    }
    return Line("Container: " + sniffed.name + (detail.empty() ? "" : " (" + detail + ")"));
}

}  // namespace

std::string UsageText() {
    return Line("NVX - the Nolvex demo analyzer") + Line("Usage: NVX.EXE [option] \"<file>\"") +
           Line("  -d    details of the file: size and container type (the default)") +
           Line("  -cv   reads the whole file: its CRC-32 and whether the container looks") +
           Line("        complete") + Line("  -?    this text") +
           Line("Containers: RIFF (AVI, WAVE), MP4/MOV, Matroska/WebM, MPEG-TS, MP3, FLAC,") +
           Line("            Ogg, PNG, JPEG") +
           Line("Exit codes: 0 done, 1 the file cannot be read, 2 wrong usage");
}

std::string WrongUsageText(const std::string& problem) {
    return Line("NVX: " + problem) + Line("") + UsageText();
}

std::string Crc32Text(uint32_t crc) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, crc >>= 4) {
        text[i] = kHex[crc & 15];
    }
    return text;
}

std::string DetailsReport(const std::string& path, uint64_t size, const SniffedContainer& sniffed) {
    return Line("File: " + path) + Line("Size: " + std::to_string(size) + " bytes") +
           ContainerLine(sniffed, size);
}

std::string ProgressLine(uint64_t done, uint64_t size) {
    const uint64_t mb = 1024 * 1024;
    return Line("Reading: " + std::to_string(done / mb) + " of " + std::to_string(size / mb) +
                " MB");
}

std::string CheckLines(uint32_t crc, const CompletenessVerdict& verdict) {
    static const char* const kAnswers[] = {"yes", "no", "cannot tell"};
    return Line("CRC-32: " + Crc32Text(crc)) +
           Line(std::string("Complete: ") + kAnswers[static_cast<int>(verdict.completeness)] +
                " (" + verdict.reason + ")");
}
