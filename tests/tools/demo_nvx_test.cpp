// The demo analyzer: its container sniffing, CRC-32 and completeness checks on byte strings
// built here, its command line, and the real build/demo/NVX.EXE run as the front-end runs it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runs/program_path.h"
#include "runs/unique_handle.h"
#include "tests/support/test_files.h"
#include "tools/nvx/command_line.h"
#include "tools/nvx/container_check.h"
#include "tools/nvx/container_sniff.h"
#include "tools/nvx/crc32.h"
#include "tools/nvx/mpeg_audio.h"

namespace {

// ---- Building container bytes ----

// A literal's bytes, NULs included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

std::string Le32(uint32_t v) {
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
std::string Le16(uint32_t v) {
    return {char(v), char(v >> 8)};
}
std::string Be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
std::string Be64(uint64_t v) {
    return Be32(uint32_t(v >> 32)) + Be32(uint32_t(v));
}
std::string Zeros(size_t n) {
    return std::string(n, '\0');
}
std::string Cut(const std::string& bytes, size_t drop) {
    return bytes.substr(0, bytes.size() - drop);
}

std::string RiffChunk(const std::string& id, const std::string& data) {
    return id + Le32(uint32_t(data.size())) + data + (data.size() % 2 ? std::string(1, '\0') : "");
}
std::string Riff(const std::string& form, const std::string& chunks) {
    return RiffChunk("RIFF", form + chunks);
}
std::string Wave(const std::string& samples) {
    const std::string fmt = Le16(1) + Le16(2) + Le32(44100) + Le32(176400) + Le16(4) + Le16(16);
    return Riff("WAVE", RiffChunk("fmt ", fmt) + RiffChunk("data", samples));
}
std::string Avi() {
    std::string avih = Zeros(56);
    avih.replace(16, 4, Le32(250));  // frames
    avih.replace(24, 4, Le32(2));    // streams
    avih.replace(32, 8, Le32(320) + Le32(240));
    return Riff("AVI ", RiffChunk("LIST", "hdrl" + RiffChunk("avih", avih)));
}

std::string Box(const std::string& type, const std::string& data) {
    return Be32(uint32_t(data.size() + 8)) + type + data;
}
std::string Ftyp(const std::string& brand) {
    return Box("ftyp", brand + Be32(0) + brand);
}

// An element with an 8-byte size (marker 0x01, then 7 bytes); `id` keeps its marker bit.
std::string EbmlElement(const std::string& id, const std::string& data) {
    return id + char(0x01) + Zeros(5) + char(data.size() >> 8) + char(data.size()) + data;
}
std::string EbmlHeader(const std::string& docType) {
    // EBMLVersion 1, then DocType.
    const std::string children =
        Bytes("\x42\x86\x81\x01\x42\x82") + char(0x80 | docType.size()) + docType;
    return EbmlElement("\x1A\x45\xDF\xA3", children);
}
const std::string kSegmentId = "\x18\x53\x80\x67";

std::string TsPackets(size_t count, size_t prefix = 0) {
    std::string packets;
    for (size_t i = 0; i < count; ++i) {
        packets += Zeros(prefix) + "\x47" + std::string(187, '\xFF');
    }
    return packets;
}

// MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo: 417 bytes a frame.
std::string Mp3Frame() {
    return Bytes("\xFF\xFB\x90\x00") + Zeros(413);
}
std::string Id3v2Tag(uint32_t bodyBytes) {
    // Version 2.3, revision and flags 0, then the size in 7-bit bytes (up to 16383 here).
    return "ID3\x03" + Zeros(2) + Zeros(2) + char(bodyBytes >> 7 & 0x7F) + char(bodyBytes & 0x7F) +
           Zeros(bodyBytes);
}

std::string FlacStreamInfo(bool last) {
    // 44100 Hz, 2 channels, 16 bit: rate:20 channels-1:3 bits-1:5 in front of the samples.
    const uint64_t bits = uint64_t(44100) << 44 | uint64_t(1) << 41 | uint64_t(15) << 36;
    return std::string(1, last ? '\x80' : '\x00') + Bytes("\x00\x00\x22") + Zeros(10) + Be64(bits) +
           Zeros(16);
}

std::string OggPage(uint8_t flags, const std::string& body) {
    return "OggS" + std::string(1, '\0') + char(flags) + Zeros(20) + char(1) + char(body.size()) +
           body;
}

std::string PngChunk(const std::string& type, const std::string& data) {
    return Be32(uint32_t(data.size())) + type + data + Be32(0);
}
const std::string kPngSignature = "\x89PNG\r\n\x1A\n";
std::string Png() {
    return kPngSignature + PngChunk("IHDR", Be32(1) + Be32(1) + "\x08\x02" + Zeros(3)) +
           PngChunk("IDAT", "pixels") + PngChunk("IEND", "");
}

std::string Jpeg() {
    // Start of image, a 16-byte APP0, a frame header for 3x2 grey, a scan, end of image.
    return "\xFF\xD8\xFF\xE0" + Bytes("\x00\x10") + Zeros(14) +
           Bytes("\xFF\xC0\x00\x0B\x08\x00\x02\x00\x03\x01\x01\x11\x00") +
           Bytes("\xFF\xDA\x00\x02") + "scan" + "\xFF\xD9";
}

FileBytes InMemory(const std::string& bytes) {
    FileBytes file;
    file.size = bytes.size();
    file.read = [bytes](uint64_t offset, size_t count) {
        return offset < bytes.size() ? bytes.substr(size_t(offset), count) : std::string();
    };
    return file;
}

// ---- Running the real demo analyzer ----

struct DemoRun {
    DWORD exitCode = 0;
    std::string out;
    std::string err;
};

std::string FullPath(const std::string& path) {
    char full[MAX_PATH] = {};
    GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return full;
}

std::string DemoFolder() {
    return FullPath(ProgramPathPrefix('\\') + DEMO_NVX_FOLDER_FROM_TESTS);
}

std::string Sample(const std::string& name) {
    return DemoFolder() + "samples\\" + name;
}

UniqueHandle InheritableFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return UniqueHandle(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                    CREATE_ALWAYS, 0, nullptr));
}

// Runs "NVX.EXE <arguments>" as the front-end does (its own folder named before it), with
// standard output and standard error kept apart in files.
DemoRun RunDemo(const std::string& arguments) {
    TempFolder folder("nvx demo run");
    DemoRun run;
    {
        UniqueHandle out = InheritableFile(folder.File("out"));
        UniqueHandle err = InheritableFile(folder.File("err"));
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = out.Get();
        startup.hStdError = err.Get();
        PROCESS_INFORMATION info = {};
        const std::string program = DemoFolder() + "NVX.EXE";
        std::string commandLine = "NVX.EXE " + arguments;
        // One more try after a failed start: Wine 8 on a loaded machine now and then fails
        // a start with ERROR_INTERNAL_ERROR, which says nothing about the analyzer.
        bool started = false;
        DWORD error = ERROR_SUCCESS;
        for (int attempt = 0; attempt < 2 && !started; ++attempt) {
            started = CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                                     CREATE_NO_WINDOW, nullptr, DemoFolder().c_str(), &startup,
                                     &info) != FALSE;
            if (!started) {
                error = GetLastError();
                std::printf("start of %s failed with error %lu\n", commandLine.c_str(),
                            static_cast<unsigned long>(error));
            }
        }
        if (!started) {
            ADD_FAILURE() << "cannot start " << commandLine << " (error " << error << ")";
            return run;
        }
        UniqueHandle process(info.hProcess);
        UniqueHandle thread(info.hThread);
        EXPECT_EQ(WaitForSingleObject(process.Get(), 60000), WAIT_OBJECT_0);
        GetExitCodeProcess(process.Get(), &run.exitCode);
    }
    run.out = ReadBytes(folder.File("out"));
    run.err = ReadBytes(folder.File("err"));
    return run;
}

std::string Quoted(const std::string& path) {
    return "\"" + path + "\"";
}

std::string OemToAnsi(const std::string& oem) {
    std::wstring wide(oem.size(), L'\0');
    wide.resize(
        MultiByteToWideChar(CP_OEMCP, 0, oem.data(), int(oem.size()), &wide[0], int(wide.size())));
    std::string ansi(wide.size() * 2, '\0');
    ansi.resize(WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), &ansi[0],
                                    int(ansi.size()), nullptr, nullptr));
    return ansi;
}

std::string Crc32Hex(const std::string& bytes) {
    char text[9];
    snprintf(text, sizeof text, "%08X", Crc32Update(0, bytes.data(), bytes.size()));
    return text;
}

}  // namespace

// ---- CRC-32 ----

TEST(DemoCrc32, GivesTheKnownValues) {
    const struct {
        const char* text;
        uint32_t crc;
    } cases[] = {
        {"", 0x00000000},
        {"a", 0xE8B7BE43},
        {"abc", 0x352441C2},
        {"123456789", 0xCBF43926},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Crc32Update(0, c.text, strlen(c.text)), c.crc) << '"' << c.text << '"';
    }
}

TEST(DemoCrc32, PiecesGiveTheSameValueAsTheWhole) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) {
        bytes += char(i * 7 + i / 13);
    }
    const uint32_t whole = Crc32Update(0, bytes.data(), bytes.size());
    for (size_t split : {size_t(0), size_t(1), size_t(255), size_t(999), size_t(1000)}) {
        const uint32_t first = Crc32Update(0, bytes.data(), split);
        EXPECT_EQ(Crc32Update(first, bytes.data() + split, bytes.size() - split), whole) << split;
    }
}

// ---- Sniffing ----

TEST(DemoSniff, RecognisesEachContainerFromItsFirstBytes) {
    const struct {
        const char* label;
        std::string head;
        Container container;
        const char* name;
        const char* detail;
    } cases[] = {
        {"wave", Wave("abcd"), Container::Riff, "RIFF/WAVE", "PCM, 2 channels, 44100 Hz, 16 bit"},
        {"avi", Avi(), Container::Riff, "RIFF/AVI", "320x240, 250 frames, 2 streams"},
        {"other riff", Riff("CDXA", ""), Container::Riff, "RIFF/CDXA", ""},
        {"mp4", Ftyp("isom") + Box("mdat", ""), Container::Mp4, "MP4", "major brand 'isom'"},
        {"mov", Ftyp("qt  "), Container::Mp4, "MOV (QuickTime)", "major brand 'qt  '"},
        {"old mov", Box("moov", "") + Box("mdat", ""), Container::Mp4, "MOV (QuickTime)",
         "no ftyp box"},
        {"webm", EbmlHeader("webm"), Container::Matroska, "WebM", "DocType 'webm'"},
        {"mkv", EbmlHeader("matroska"), Container::Matroska, "Matroska", "DocType 'matroska'"},
        {"ts", TsPackets(3), Container::MpegTs, "MPEG-TS", "188-byte packets"},
        {"m2ts", TsPackets(3, 4), Container::MpegTs, "MPEG-TS", "192-byte packets (M2TS)"},
        {"mp3 with tag", Id3v2Tag(20) + Mp3Frame(), Container::Mp3, "MP3",
         "ID3v2.3 tag, MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo"},
        {"bare mp3", Mp3Frame() + Mp3Frame(), Container::Mp3, "MP3",
         "MPEG-1 Layer III, 128 kbit/s, 44100 Hz, stereo"},
        {"flac", "fLaC" + FlacStreamInfo(true), Container::Flac, "FLAC",
         "44100 Hz, 2 channels, 16 bit"},
        {"ogg", OggPage(2, "OpusHead"), Container::Ogg, "Ogg", "first stream Opus"},
        {"png", Png(), Container::Png, "PNG", "1x1, 8-bit RGB"},
        {"jpeg", Jpeg(), Container::Jpeg, "JPEG", "3x2, 1 component, baseline"},
        // A frame sync without a second frame where the first one ends is chance, not MP3.
        {"lone sync", Bytes("\xFF\xFB\x90\x00") + std::string(kSniffBytes, 'x'), Container::Unknown,
         "unknown", ""},
        {"text", "just some text", Container::Unknown, "unknown", ""},
        {"empty", "", Container::Unknown, "unknown", ""},
    };
    for (const auto& c : cases) {
        const SniffedContainer sniffed = SniffContainer(c.head.substr(0, kSniffBytes));
        EXPECT_EQ(sniffed.container, c.container) << c.label;
        EXPECT_EQ(sniffed.name, c.name) << c.label;
        EXPECT_EQ(sniffed.detail, c.detail) << c.label;
    }
}

TEST(DemoSniff, MpegAudioFrameLengthsFollowVersionLayerAndPadding) {
    const struct {
        const char* header;
        uint32_t length;
    } cases[] = {
        {"\xFF\xFB\x90\x00", 417},  // MPEG-1 Layer III, 128 kbit/s, 44100 Hz
        {"\xFF\xFB\x92\x00", 418},  // the same with a padding byte
        {"\xFF\xF3\x80\x00", 208},  // MPEG-2 Layer III, 64 kbit/s, 22050 Hz
        {"\xFF\xFD\xA4\x00", 576},  // MPEG-1 Layer II, 192 kbit/s, 48000 Hz
        {"\xFF\xFF\x18\x00", 48},   // MPEG-1 Layer I, 32 kbit/s, 32000 Hz
    };
    for (const auto& c : cases) {
        MpegAudioFrame frame;
        ASSERT_TRUE(ParseMpegAudioFrame(std::string(c.header, 4), 0, frame)) << c.length;
        EXPECT_EQ(frame.length, c.length);
    }
    MpegAudioFrame frame;
    EXPECT_FALSE(ParseMpegAudioFrame(Bytes("\xFF\xFB\xF0\x00"), 0, frame)) << "bitrate 15";
    EXPECT_FALSE(ParseMpegAudioFrame(Bytes("\xFF\xFB\x9C\x00"), 0, frame)) << "rate 3";
    EXPECT_FALSE(ParseMpegAudioFrame(Bytes("\xFF\xEB\x90\x00"), 0, frame)) << "version";
    EXPECT_FALSE(ParseMpegAudioFrame(Bytes("\xFF\xFB\x90"), 0, frame)) << "short header";
}

// ---- Completeness ----

TEST(DemoCompleteness, FollowsEachContainersOwnBookkeeping) {
    const std::string wave = Wave("abc");  // odd data: a pad byte follows it
    // A RIFF chunk of odd length whose own pad byte was never written.
    const std::string oddRiff = "RIFF" + Le32(15) + "WAVE" + "data" + Le32(3) + "abc";
    const std::string mp4 = Ftyp("isom") + Box("moov", "index") + Box("mdat", "media data");
    const std::string segment = EbmlElement(kSegmentId, "clusters");
    const std::string mp3 = Id3v2Tag(30) + Mp3Frame() + Mp3Frame();
    const std::string flac = "fLaC" + FlacStreamInfo(true) + "\xFF\xF8 frame";
    const std::string ogg = OggPage(2, "first") + OggPage(4, "last");
    const struct {
        const char* label;
        Container container;
        std::string bytes;
        Completeness expected;
        const char* reason;
    } cases[] = {
        {"wave", Container::Riff, wave, Completeness::Complete, "matches the file size"},
        {"riff without its last pad byte", Container::Riff, oddRiff, Completeness::Complete,
         "matches the file size"},
        {"wave cut short", Container::Riff, Cut(wave, 3), Completeness::Incomplete,
         "the RIFF chunk at offset 0 needs 48 bytes, the file ends 3 bytes short"},
        {"riff size never written", Container::Riff, "RIFF" + Le32(0) + "AVI LIST....",
         Completeness::Incomplete, "the RIFF size fields cover 8 of the file's 20 bytes"},
        {"avi over 1 GB: RIFF AVIX follows", Container::Riff, Avi() + Riff("AVIX", "data"),
         Completeness::Complete, "2 RIFF chunks fill the file"},
        {"mp4", Container::Mp4, mp4, Completeness::Complete, "3 top-level boxes fill the file"},
        {"mp4 with a 64-bit size", Container::Mp4,
         Ftyp("isom") + Box("moov", "") + Be32(1) + "mdat" + Be64(20) + "data",
         Completeness::Complete, ""},
        {"mp4 with a last box to the end", Container::Mp4,
         Ftyp("isom") + Box("moov", "") + Be32(0) + "mdat" + "any length", Completeness::Complete,
         ""},
        {"mp4 cut short", Container::Mp4, Cut(mp4, 4), Completeness::Incomplete,
         "box 'mdat' at offset 33 needs 18 bytes, the file ends 4 bytes short"},
        {"mp4 without index", Container::Mp4, Ftyp("isom") + Box("mdat", "media"),
         Completeness::Incomplete, "no moov box"},
        {"mp4 with an impossible size", Container::Mp4, Ftyp("isom") + Be32(4) + "moov",
         Completeness::Incomplete, "impossible size"},
        {"webm", Container::Matroska, EbmlHeader("webm") + segment, Completeness::Complete,
         "2 top-level elements fill the file"},
        {"webm cut short", Container::Matroska, Cut(EbmlHeader("webm") + segment, 2),
         Completeness::Incomplete, "the Segment at offset"},
        {"webm written live", Container::Matroska,
         EbmlHeader("webm") + kSegmentId + "\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF" + "clusters",
         Completeness::CannotTell, "no recorded size"},
        {"ts", Container::MpegTs, TsPackets(4), Completeness::Complete, "4 whole 188-byte"},
        {"ts cut short", Container::MpegTs, Cut(TsPackets(4), 10), Completeness::Incomplete,
         "the last 188-byte packet has only 178 bytes"},
        {"m2ts", Container::MpegTs, TsPackets(3, 4), Completeness::Complete, "3 whole 192-byte"},
        {"mp3", Container::Mp3, mp3, Completeness::Complete, "2 whole frames fill the file"},
        {"mp3 with an ID3v1 tag", Container::Mp3, mp3 + "TAG" + Zeros(125), Completeness::Complete,
         "then a tag at the end"},
        {"mp3 cut short", Container::Mp3, Cut(mp3, 17), Completeness::Incomplete,
         "frame 2 at offset 457 needs 417 bytes, the file ends 17 bytes short"},
        {"mp3 tag cut short", Container::Mp3, Id3v2Tag(30).substr(0, 25), Completeness::Incomplete,
         "the ID3v2 tag"},
        {"mp3 with garbage", Container::Mp3, mp3 + "garbage!", Completeness::Incomplete,
         "after 2 frames no frame header at offset 874"},
        {"flac", Container::Flac, flac, Completeness::Complete, "1 metadata block whole"},
        {"flac without audio", Container::Flac, "fLaC" + FlacStreamInfo(true),
         Completeness::Incomplete, "no audio follows"},
        {"flac metadata cut short", Container::Flac, "fLaC" + FlacStreamInfo(false).substr(0, 20),
         Completeness::Incomplete, "metadata block 1"},
        {"ogg", Container::Ogg, ogg, Completeness::Complete, "the last one ends the stream"},
        {"ogg without end of stream", Container::Ogg, OggPage(2, "first"), Completeness::Incomplete,
         "does not end the stream"},
        {"ogg cut short", Container::Ogg, Cut(ogg, 1), Completeness::Incomplete, "page 2"},
        {"png", Container::Png, Png(), Completeness::Complete, "end with IEND at the end"},
        {"png with bytes after IEND", Container::Png, Png() + "xy", Completeness::Complete,
         "then 2 other bytes"},
        {"png without IEND", Container::Png, Cut(Png(), 12), Completeness::Incomplete,
         "2 whole chunks but no IEND chunk"},
        {"png cut inside IDAT", Container::Png, Cut(Png(), 15), Completeness::Incomplete,
         "chunk 'IDAT'"},
        {"jpeg", Container::Jpeg, Jpeg(), Completeness::Complete, "FFD9"},
        {"jpeg cut short", Container::Jpeg, Cut(Jpeg(), 1), Completeness::Incomplete,
         "does not end"},
        {"unknown", Container::Unknown, "text", Completeness::CannotTell, "not recognised"},
        {"empty", Container::Png, "", Completeness::CannotTell, "the file is empty"},
    };
    for (const auto& c : cases) {
        const CompletenessVerdict verdict = CheckComplete(c.container, InMemory(c.bytes));
        EXPECT_EQ(verdict.completeness, c.expected) << c.label << ": " << verdict.reason;
        EXPECT_NE(verdict.reason.find(c.reason), std::string::npos)
            << c.label << ": " << verdict.reason;
    }
}

// ---- The command line ----

TEST(DemoCommandLine, SplitsWordsAtBlanksOutsideQuotes) {
    const struct {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"NVX.EXE -d \"C:\\My files\\a b.avi\"", {"NVX.EXE", "-d", "C:\\My files\\a b.avi"}},
        {"C:\\PROGRA~1\\NVX\\NVX.EXE  \"C:\\x.wav\"", {"C:\\PROGRA~1\\NVX\\NVX.EXE", "C:\\x.wav"}},
        {"NVX.EXE -cv \"C:\\\"", {"NVX.EXE", "-cv", "C:\\"}},  // a dropped drive root
        {"\"C:\\Program Files\\NVX.EXE\" -?", {"C:\\Program Files\\NVX.EXE", "-?"}},
        {"NVX.EXE \"\" \"C:\\x\"", {"NVX.EXE", "", "C:\\x"}},
        {"NVX.EXE\t-d\tC:\\x  ", {"NVX.EXE", "-d", "C:\\x"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
    }
}

TEST(DemoCommandLine, TellsWhatToDo) {
    const struct {
        std::vector<std::string> words;
        Action action;
        const char* pathOrProblem;
    } cases[] = {
        {{"-?"}, Action::Help, ""},
        {{"-d", "C:\\a.avi"}, Action::Details, "C:\\a.avi"},
        {{"C:\\a.avi"}, Action::Details, "C:\\a.avi"},  // the empty option: two blanks
        {{"", "C:\\a.avi"}, Action::Details, "C:\\a.avi"},
        {{"-CV", "C:\\a.avi"}, Action::Check, "C:\\a.avi"},
        {{"-cv", "C:\\a.avi"}, Action::Check, "C:\\a.avi"},
        {{"-x", "C:\\a.avi"}, Action::WrongUsage, "unknown option \"-x\""},
        {{"-x"}, Action::WrongUsage, "unknown option \"-x\""},
        {{"-cv"}, Action::WrongUsage, "no file given after -cv"},
        {{}, Action::WrongUsage, "no file given"},
        {{"-d", ""}, Action::WrongUsage, "the file name is empty"},
        {{"-d", "a", "b"}, Action::WrongUsage, "too many arguments"},
    };
    for (const auto& c : cases) {
        const Request request = ParseArguments(c.words);
        EXPECT_EQ(request.action, c.action) << c.pathOrProblem;
        const std::string& text = c.action == Action::WrongUsage ? request.problem : request.path;
        EXPECT_EQ(text.substr(0, strlen(c.pathOrProblem)), c.pathOrProblem);
    }
}

// ---- The real NVX.EXE in build/demo ----

TEST(DemoAnalyzer, HelpGoesToStandardOutput) {
    const DemoRun run = RunDemo("-?");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.out.rfind("NVX - the Nolvex demo analyzer\r\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("Usage: NVX.EXE [option] \"<file>\"\r\n"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

TEST(DemoAnalyzer, DetailsAreTheDefaultAndNameTheContainer) {
    const std::string avi = Sample("Holiday clip.avi");
    const std::string expected = "File: " + avi +
                                 "\r\nSize: " + std::to_string(ReadBytes(avi).size()) +
                                 " bytes\r\nContainer: RIFF/AVI (2x2, 1 frame, 1 stream)\r\n";
    for (const std::string option : {"-d ", " ", "-D "}) {
        const DemoRun run = RunDemo(option + Quoted(avi));
        EXPECT_EQ(run.exitCode, 0u) << option;
        EXPECT_EQ(run.out, expected) << option;
        EXPECT_EQ(run.err, "") << option;
    }
}

TEST(DemoAnalyzer, ChecksEverySample) {
    const struct {
        const char* sample;
        const char* container;
        const char* complete;
    } cases[] = {
        {"Holiday clip.avi", "RIFF/AVI", "yes"},
        {"tone.wav", "RIFF/WAVE", "yes"},
        {"pixel.png", "PNG", "yes"},
        {"grey dot.jpg", "JPEG", "yes"},
        {"clip.mp4", "MP4", "yes"},
        {"Cut off recording.mp4", "MP4", "no"},
    };
    for (const auto& c : cases) {
        const std::string path = Sample(c.sample);
        const DemoRun run = RunDemo("-cv " + Quoted(path));
        EXPECT_EQ(run.exitCode, 0u) << c.sample;
        EXPECT_NE(run.out.find(std::string("Container: ") + c.container), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("\r\nCRC-32: " + Crc32Hex(ReadBytes(path)) +
                               "\r\nComplete: " + c.complete + " ("),
                  std::string::npos)
            << run.out;
    }
}

TEST(DemoAnalyzer, CheckReadsTheWholeFileInChunks) {
    TempFolder folder("nvx demo crc");
    const std::string vector = folder.File("check value.bin");
    WriteBytes(vector, "123456789");
    // Larger than one 1 MB read, and not a multiple of it.
    std::string large;
    uint32_t state = 1;
    for (size_t i = 0; i < 2621441; ++i) {
        state = state * 1103515245 + 12345;
        large += char(state >> 16);
    }
    const std::string largePath = folder.File("large.bin");
    WriteBytes(largePath, large);

    const DemoRun small = RunDemo("-cv " + Quoted(vector));
    EXPECT_EQ(small.exitCode, 0u);
    EXPECT_NE(small.out.find("\r\nCRC-32: CBF43926\r\nComplete: cannot tell ("), std::string::npos)
        << small.out;
    const DemoRun big = RunDemo("-cv " + Quoted(largePath));
    EXPECT_EQ(big.exitCode, 0u);
    EXPECT_NE(big.out.find("Size: 2621441 bytes\r\n"), std::string::npos) << big.out;
    EXPECT_NE(big.out.find("CRC-32: " + Crc32Hex(large) + "\r\n"), std::string::npos) << big.out;
}

TEST(DemoAnalyzer, SizesBeyond4GBAreWhole) {
    TempFolder folder("nvx demo large");
    const std::string path = folder.File("five gigabytes.bin");
    {
        // Setting the end of an empty file makes it sparse: nothing is written.
        UniqueHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file.IsValid());
        LARGE_INTEGER size;
        size.QuadPart = 5LL << 30;
        ASSERT_TRUE(SetFilePointerEx(file.Get(), size, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(file.Get()));
    }
    const DemoRun run = RunDemo("-d " + Quoted(path));
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_NE(run.out.find("Size: 5368709120 bytes\r\n"), std::string::npos) << run.out;
}

TEST(DemoAnalyzer, NamesWithCharactersOfTheAnsiCodePageAreOpened) {
    // "Crème brûlée" in the ANSI code page, if it holds these letters.
    const wchar_t* wideName = L"Cr\u00E8me br\u00FBl\u00E9e.wav";
    char ansiName[64] = {};
    BOOL lossy = FALSE;
    WideCharToMultiByte(CP_ACP, 0, wideName, -1, ansiName, sizeof ansiName, nullptr, &lossy);
    if (lossy) {
        GTEST_SKIP() << "the ANSI code page has no accented letters";
    }
    TempFolder folder("nvx demo names");
    const std::string path = folder.File(ansiName);
    WriteBytes(path, Wave("abcd"));
    const DemoRun run = RunDemo("-d " + Quoted(path));
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    // The output is in the OEM code page; the front-end turns it back into ANSI.
    EXPECT_EQ(OemToAnsi(run.out).rfind("File: " + path + "\r\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("Container: RIFF/WAVE"), std::string::npos);
}

TEST(DemoAnalyzer, WrongUsageWritesTheUsageToStandardErrorAndExits2) {
    const std::string avi = Quoted(Sample("Holiday clip.avi"));
    const struct {
        std::string arguments;
        const char* problem;
    } cases[] = {
        {"-x " + avi, "NVX: unknown option \"-x\"\r\n\r\n"},
        {"-cv", "NVX: no file given after -cv\r\n\r\n"},
        {"", "NVX: no file given\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const DemoRun run = RunDemo(c.arguments);
        EXPECT_EQ(run.exitCode, 2u) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_EQ(run.err.rfind(c.problem, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("Usage: NVX.EXE"), std::string::npos) << run.err;
    }
}

TEST(DemoAnalyzer, FilesThatCannotBeReadExit1WithAMessage) {
    TempFolder folder("nvx demo missing");
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {folder.File("no such file.avi"), "NVX: cannot open \""},
        {folder.Path(), "\" is a folder, not a file\r\n"},
        {folder.Path() + "\\", "\" is a folder, not a file\r\n"},
    };
    for (const std::string option : {"-d ", "-cv "}) {
        for (const auto& c : cases) {
            const DemoRun run = RunDemo(option + Quoted(c.path));
            EXPECT_EQ(run.exitCode, 1u) << c.path;
            EXPECT_EQ(run.out, "") << c.path;
            EXPECT_NE(run.err.find(c.path), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        }
    }
}
