#pragma once
// A path as one quoted word of a command line that the analyzer's C runtime splits into its
// arguments.
#include <windows.h>

#include <string>

// The path between double quotes, with the backslash characters that end it doubled: by the
// C runtime's rules 2n backslashes before a quote give n backslashes and end the quoted part,
// while n would give n / 2 and keep the quote in the word. `path` is text in `codePage`, read
// character by character: in a double-byte code page (932, say) the second byte of a
// character may be 0x5C (ソ, 表, 能, 十 end in it), which is no backslash; the C runtime reads
// such a character whole too. Pure: the code page is an argument, not the current one.
std::string QuotedPath(const std::string& path, UINT codePage);
