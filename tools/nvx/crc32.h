#pragma once
// CRC-32 as zip, PNG and Ethernet use it (reflected polynomial 0xEDB88320), computed piece
// by piece so that a file of any size can be fed through in chunks.
#include <cstddef>
#include <cstdint>

// The CRC-32 of everything fed so far followed by `data`; start with 0. Feeding a text in
// pieces gives the same value as feeding it whole.
uint32_t Crc32Update(uint32_t crc, const void* data, size_t size);
