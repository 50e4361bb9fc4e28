#pragma once
// The texts the analyzer writes, with CR LF line ends, in the ANSI code page like the paths
// they quote (the caller converts them for the console).
#include <cstdint>
#include <string>

#include "tools/nvx/container_check.h"
#include "tools/nvx/container_sniff.h"

std::string UsageText();

// "NVX: <problem>", a blank line, then the usage.
std::string WrongUsageText(const std::string& problem);

// Eight upper-case hex digits.
std::string Crc32Text(uint32_t crc);

// What -d writes: the file, its size and its container. -cv writes it too, first.
std::string DetailsReport(const std::string& path, uint64_t size, const SniffedContainer& sniffed);

// While -cv reads a large file: how far it has come.
std::string ProgressLine(uint64_t done, uint64_t size);

// What -cv writes after reading the whole file: its CRC-32 and whether it looks complete.
std::string CheckLines(uint32_t crc, const CompletenessVerdict& verdict);
