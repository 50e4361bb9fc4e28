#include "runs/quoted_path.h"

std::string QuotedPath(const std::string& path, UINT codePage) {
    size_t trailingBackslashes = 0;
    for (size_t at = 0; at < path.size();) {
        const BYTE byte = static_cast<BYTE>(path[at]);
        // A lead byte and the byte after it are one character, whatever that byte is.
        if (IsDBCSLeadByteEx(codePage, byte) && at + 1 < path.size()) {
            trailingBackslashes = 0;
            at += 2;
            continue;
        }
        trailingBackslashes = byte == '\\' ? trailingBackslashes + 1 : 0;
        ++at;
    }
    return "\"" + path + std::string(trailingBackslashes, '\\') + "\"";
}
