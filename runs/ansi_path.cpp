#include "runs/ansi_path.h"

AnsiForm ToAnsiForm(const std::wstring& wide) {
    AnsiForm form;
    if (wide.empty()) {
        form.exact = true;
        return form;
    }
    const int length = static_cast<int>(wide.size());
    // UTF-8 as the ANSI code page holds every character; what it cannot hold is a broken
    // surrogate pair, which makes the call fail instead of coming out as U+FFFD. Any other
    // code page says whether it put its default character in (no best fit: "a" for "ä"
    // would name another file).
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultArg = utf8 ? nullptr : &usedDefault;
    int size = WideCharToMultiByte(CP_ACP, flags, wide.data(), length, nullptr, 0, nullptr,
                                   usedDefaultArg);
    const bool converted = size > 0;
    if (!converted && utf8) {
        size = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    }
    if (size <= 0) {
        return form;
    }
    form.text.assign(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, converted ? flags : 0, wide.data(), length, &form.text[0], size,
                        nullptr, converted ? usedDefaultArg : nullptr);
    form.exact = converted && !usedDefault;
    return form;
}

std::wstring FromAnsi(const std::string& ansi) {
    if (ansi.empty()) {
        return std::wstring();
    }
    const int length = static_cast<int>(ansi.size());
    const int size = MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
    std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, &wide[0], size);
    }
    return wide;
}

std::wstring ShortPathOf(const std::wstring& path) {
    const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) {
        return std::wstring();
    }
    std::wstring shortPath(size, L'\0');
    const DWORD copied = GetShortPathNameW(path.c_str(), &shortPath[0], size);
    shortPath.resize(copied < size ? copied : 0);
    return shortPath;
}

namespace {

// A double quote would end the quoted word that carries the name on the analyzer's command
// line and cut the name there. No Windows name holds one, but a Unix file shown through Wine
// may. No byte of a double-byte character is 0x22 (their second bytes start at 0x40), so a
// byte search finds only real quotes.
bool HoldsQuote(const AnsiForm& form) {
    return form.text.find('"') != std::string::npos;
}

bool CanBeGiven(const AnsiForm& form, size_t maxBytes) {
    return form.exact && form.text.size() <= maxBytes && !HoldsQuote(form);
}

}  // namespace

AnsiPath ChooseAnsiPath(const AnsiForm& name, const std::function<AnsiForm()>& shortForm,
                        size_t maxBytes) {
    AnsiPath path;
    if (CanBeGiven(name, maxBytes)) {
        path.kind = AnsiPathKind::kName;
        path.text = name.text;
        return path;
    }
    const AnsiForm shortName = shortForm();
    if (!shortName.text.empty() && CanBeGiven(shortName, maxBytes)) {
        path.kind = AnsiPathKind::kShortForm;
        path.text = shortName.text;
        return path;
    }
    path.text = name.text;
    path.error = !name.exact        ? ERROR_NO_UNICODE_TRANSLATION
                 : HoldsQuote(name) ? ERROR_INVALID_NAME
                                    : ERROR_FILENAME_EXCED_RANGE;
    return path;
}

AnsiPath AnsiPathFor(const std::wstring& path, size_t maxBytes) {
    return ChooseAnsiPath(
        ToAnsiForm(path), [&path] { return ToAnsiForm(ShortPathOf(path)); }, maxBytes);
}
