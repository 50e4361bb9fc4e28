#pragma once
// Whether a file looks complete by its container's own bookkeeping: sizes that add up to
// the file's size, end marks where they belong. A quick check of the structure, not a decode.
#include <cstdint>
#include <functional>
#include <string>

#include "tools/nvx/container_sniff.h"

// The file as the checks see it: its size, and a reader that returns up to `count` bytes at
// `offset` (fewer at the end of the file, none past it).
struct FileBytes {
    uint64_t size = 0;
    std::function<std::string(uint64_t offset, size_t count)> read;
};

enum class Completeness { Complete, Incomplete, CannotTell };

struct CompletenessVerdict {
    Completeness completeness;
    std::string reason;  // one short sentence without a full stop, e.g. "the chunks end with IEND"
};

CompletenessVerdict CheckComplete(Container container, const FileBytes& file);
