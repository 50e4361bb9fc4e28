#include "tools/nvx/crc32.h"

namespace {

struct Crc32Table {
    uint32_t entries[256];
    Crc32Table() {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            entries[n] = c;
        }
    }
};

}  // namespace

uint32_t Crc32Update(uint32_t crc, const void* data, size_t size) {
    static const Crc32Table table;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // The register is kept inverted between calls, so the running value is the final one.
    uint32_t c = ~crc;
    for (size_t i = 0; i < size; ++i) {
        c = table.entries[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    }
    return ~c;
}
