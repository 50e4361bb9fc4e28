#include "dialog_template.h"

#include <cstring>

namespace {

void PutWord(std::vector<WORD>& words, WORD value) { words.push_back(value); }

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

std::vector<DWORD> BuildDialogTemplate(const DialogTemplateSpec& spec) {
    std::vector<WORD> words;
    PutDword(words, spec.style);
    PutDword(words, spec.extendedStyle);
    PutWord(words, 0);  // no controls: they are created one by one afterwards
    PutWord(words, static_cast<WORD>(spec.x));
    PutWord(words, static_cast<WORD>(spec.y));
    PutWord(words, static_cast<WORD>(spec.cx));
    PutWord(words, static_cast<WORD>(spec.cy));
    PutWord(words, 0);  // no menu
    PutWord(words, 0);  // the predefined dialog class
    PutText(words, spec.caption);
    if (spec.style & DS_SETFONT) {
        PutWord(words, spec.pointSize);
        PutText(words, spec.typeface);
    }
    std::vector<DWORD> aligned((words.size() + 1) / 2, 0);
    memcpy(aligned.data(), words.data(), words.size() * sizeof(WORD));
    return aligned;
}
