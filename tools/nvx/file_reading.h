#pragma once
// The analyzer's file access: one open file, read in chunks or at offsets, never whole.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "runs/unique_handle.h"
#include "tools/nvx/container_check.h"

// Opens the file at `path` (an ANSI path) for reading and tells its size. Anything else -
// no such file, a folder, a device - gives an empty handle and a message in `problem`.
UniqueHandle OpenForReading(const std::string& path, uint64_t& size, std::string& problem);

// Up to `count` bytes at `offset` into `bytes`: fewer at the end of the file. False, with
// `problem`, when reading fails; `bytes` then holds what was read before.
bool ReadAt(HANDLE file, uint64_t offset, size_t count, std::string& bytes, std::string& problem);

// The CRC-32 of the whole file, read in chunks of 1 MB; `progress` hears how many bytes
// are done after each chunk. False, with `problem`, when a read fails.
bool Crc32OfFile(HANDLE file, uint32_t& crc, std::string& problem,
                 const std::function<void(uint64_t done)>& progress);

// The file for the completeness checks, read through a 64 KB window, so that a walk over
// many small headers costs few system calls. `file` must stay open while it is used.
FileBytes WindowedFileBytes(HANDLE file, uint64_t size);
