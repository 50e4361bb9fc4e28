#include "window/dialog_template.h"

#include <cstring>

namespace {

void PutWord(std::vector<WORD>& words, WORD value) {
    words.push_back(value);
}

void PutDword(std::vector<WORD>& words, DWORD value) {
    PutWord(words, LOWORD(value));
    PutWord(words, HIWORD(value));
}

// Each byte of an ASCII text widened to one 16-bit unit, then a terminating zero.
void PutText(std::vector<WORD>& words, const std::string& text) {
    for (unsigned char c : text) {
        PutWord(words, c);
    }
    PutWord(words, 0);
}

}  // namespace

std::vector<DWORD> BuildDialogTemplate(const DialogTemplateFields& fields) {
    std::vector<WORD> words;
    PutDword(words, fields.style);
    PutDword(words, fields.extendedStyle);
    PutWord(words, 0);  // no controls: they are created one by one afterwards
    PutWord(words, static_cast<WORD>(fields.x));
    PutWord(words, static_cast<WORD>(fields.y));
    PutWord(words, static_cast<WORD>(fields.cx));
    PutWord(words, static_cast<WORD>(fields.cy));
    PutWord(words, 0);  // no menu
    PutWord(words, 0);  // the predefined dialog class
    PutText(words, fields.caption);
    if (fields.style & DS_SETFONT) {
        PutWord(words, fields.pointSize);
        PutText(words, fields.typeface);
    }
    std::vector<DWORD> aligned((words.size() + 1) / 2, 0);
    memcpy(aligned.data(), words.data(), words.size() * sizeof(WORD));
    return aligned;
}
