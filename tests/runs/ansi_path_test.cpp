// How names reach the analyzer in the ANSI code page: the rule as a table, and the real
// conversions on real files.
#include <gtest/gtest.h>

#include <string>

#include "runs/ansi_path.h"
#include "runs/unique_handle.h"
#include "tests/support/test_files.h"

namespace {

AnsiForm Exact(const std::string& text) {
    return {text, true};
}
AnsiForm Lossy(const std::string& text) {
    return {text, false};
}
const AnsiForm kNoShortForm = Exact("");

}  // namespace

TEST(AnsiPathRule, TheNameItselfElseItsShortFormElseNone) {
    const std::string longName = "C:\\" + std::string(300, 'l') + "\\clip.avi";
    const std::string longShort = "C:\\" + std::string(256, 'S') + "\\CLIP.AVI";
    const struct {
        const char* name;
        AnsiForm wholeName;
        AnsiForm shortForm;
        size_t maxBytes;
        AnsiPathKind kind;
        std::string text;
        DWORD error;
    } cases[] = {
        {"exact", Exact("C:\\Clips\\clip.avi"), Exact("C:\\CLIPS\\CLIP.AVI"), 259,
         AnsiPathKind::kName, "C:\\Clips\\clip.avi", ERROR_SUCCESS},
        {"exact, 259 bytes", Exact(std::string(259, 'x')), kNoShortForm, 259, AnsiPathKind::kName,
         std::string(259, 'x'), ERROR_SUCCESS},
        {"exact, any length", Exact(longName), kNoShortForm, kAnyLength, AnsiPathKind::kName,
         longName, ERROR_SUCCESS},
        {"the code page cannot hold it: its short form", Lossy("C:\\??????.avi"),
         Exact("C:\\E5F1~1.AVI"), 259, AnsiPathKind::kShortForm, "C:\\E5F1~1.AVI", ERROR_SUCCESS},
        {"too long: its short form", Exact(longName), Exact("C:\\LLLLLL~1\\CLIP.AVI"), 259,
         AnsiPathKind::kShortForm, "C:\\LLLLLL~1\\CLIP.AVI", ERROR_SUCCESS},
        {"the code page cannot hold it and there is no short form", Lossy("C:\\??????.avi"),
         kNoShortForm, 259, AnsiPathKind::kNone, "C:\\??????.avi", ERROR_NO_UNICODE_TRANSLATION},
        {"nor can it hold the short form", Lossy("C:\\??????.avi"), Lossy("C:\\??~1.AVI"), 259,
         AnsiPathKind::kNone, "C:\\??????.avi", ERROR_NO_UNICODE_TRANSLATION},
        {"a short form too long", Lossy("C:\\??????.avi"), Exact(longShort), 259,
         AnsiPathKind::kNone, "C:\\??????.avi", ERROR_NO_UNICODE_TRANSLATION},
        {"a long path without a short form", Exact(longName), kNoShortForm, 259,
         AnsiPathKind::kNone, longName, ERROR_FILENAME_EXCED_RANGE},
        {"a long path with a short form too long", Exact(longName), Exact(longShort), 259,
         AnsiPathKind::kNone, longName, ERROR_FILENAME_EXCED_RANGE},
        {"a folder that the code page cannot hold, any length", Lossy("C:\\?????\\"),
         Exact("C:\\E5F1~1\\"), kAnyLength, AnsiPathKind::kShortForm, "C:\\E5F1~1\\",
         ERROR_SUCCESS},
        {"a folder without either, any length", Lossy("C:\\?????\\"), kNoShortForm, kAnyLength,
         AnsiPathKind::kNone, "C:\\?????\\", ERROR_NO_UNICODE_TRANSLATION},
        // A double quote would cut the name on the analyzer's command line; only a Unix file
        // shown through Wine can have one.
        {"a double quote: its short form", Exact("Z:\\tmp\\say \"hi\".avi"),
         Exact("Z:\\tmp\\SAY_HI~1.AVI"), 259, AnsiPathKind::kShortForm, "Z:\\tmp\\SAY_HI~1.AVI",
         ERROR_SUCCESS},
        {"a double quote and no short form", Exact("Z:\\tmp\\say \"hi\".avi"), kNoShortForm, 259,
         AnsiPathKind::kNone, "Z:\\tmp\\say \"hi\".avi", ERROR_INVALID_NAME},
        {"a double quote in the short form too", Exact("Z:\\tmp\\\"\".avi"),
         Exact("Z:\\tmp\\\"\".AVI"), 259, AnsiPathKind::kNone, "Z:\\tmp\\\"\".avi",
         ERROR_INVALID_NAME},
        {"a double quote in a folder of any length", Exact("Z:\\a\"b\\"), Exact("Z:\\AB~1\\"),
         kAnyLength, AnsiPathKind::kShortForm, "Z:\\AB~1\\", ERROR_SUCCESS},
        {"a double quote outside the code page", Lossy("Z:\\?\".avi"), kNoShortForm, 259,
         AnsiPathKind::kNone, "Z:\\?\".avi", ERROR_NO_UNICODE_TRANSLATION},
        {"a double quote in a long path", Exact(longName + "\""), kNoShortForm, 259,
         AnsiPathKind::kNone, longName + "\"", ERROR_INVALID_NAME},
    };
    for (const auto& c : cases) {
        int shortFormAsked = 0;
        const AnsiPath path = ChooseAnsiPath(
            c.wholeName,
            [&] {
                ++shortFormAsked;
                return c.shortForm;
            },
            c.maxBytes);
        EXPECT_EQ(path.kind, c.kind) << c.name;
        EXPECT_EQ(path.text, c.text) << c.name;
        EXPECT_EQ(path.error, c.error) << c.name;
        // A file system call for each dropped name only where the name itself will not do.
        EXPECT_EQ(shortFormAsked, c.kind == AnsiPathKind::kName ? 0 : 1) << c.name;
    }
}

TEST(AnsiPathRule, ConversionsSayWhetherTheyAreExact) {
    const bool utf8 = GetACP() == CP_UTF8;
    const struct {
        const char* name;
        std::wstring wide;
        bool exact;
    } cases[] = {
        {"empty", L"", true},
        {"ASCII", L"C:\\Clips\\my clip.avi", true},
        // No code page but UTF-8 holds Cyrillic, Greek and Hebrew letters together.
        {"three scripts", L"C:\\\x0416\x03BB\x05D0.avi", utf8},
        // Half a surrogate pair is no character at all: no code page holds it.
        {"half a surrogate pair", L"C:\\\xD800.avi", false},
    };
    for (const auto& c : cases) {
        const AnsiForm form = ToAnsiForm(c.wide);
        EXPECT_EQ(form.exact, c.exact) << c.name;
        if (c.exact) {
            EXPECT_EQ(FromAnsi(form.text), c.wide) << c.name;
        } else {
            EXPECT_NE(FromAnsi(form.text), c.wide) << c.name;
        }
    }
}

// A real file whose name the code page cannot hold (Wine gives every file a short name):
// the name handed on opens that very file.
TEST(AnsiPathRule, ANameOutsideTheCodePageReachesItsFile) {
    TempFolder folder("nvx names");
    const std::wstring wideFolder = FromAnsi(folder.Path());
    const std::wstring name = wideFolder + L"\\\x0444\x0438\x043B\x044C\x043C \x05D0\x03BB.avi";
    {
        UniqueHandle file(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file.IsValid());
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.Get(), "RIFF", 4, &written, nullptr));
    }
    const AnsiPath path = AnsiPathFor(name, MAX_PATH - 1);
    ASSERT_NE(path.kind, AnsiPathKind::kNone) << "error " << path.error;
    EXPECT_EQ(path.kind, GetACP() == CP_UTF8 ? AnsiPathKind::kName : AnsiPathKind::kShortForm);
    EXPECT_EQ(path.text.find('?'), std::string::npos) << path.text;
    bool exists = false;
    EXPECT_EQ(ReadBytes(path.text, &exists), "RIFF") << path.text;
    EXPECT_TRUE(exists) << path.text;
    DeleteFileW(name.c_str());
}
