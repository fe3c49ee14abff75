/*
 * Counts the memory pages a block of bytes touches, and how many of them are present, from the
 * process's own page map.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

inline std::size_t pagesUnder(std::span<const std::uint8_t> data) {
    if (data.empty()) return 0;
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // Page of the last byte minus page of the first, plus one. With 4096-byte pages, two bytes
    // from offset 4095 touch two pages.
    return (std::uintptr_t(data.data()) + data.size() - 1) / page - std::uintptr_t(data.data()) / page + 1;
}

// How many of the pages under data are in this process's memory (the present bits of their page
// map entries).
inline std::size_t mappedPages(std::span<const std::uint8_t> data) {
    if (data.empty()) return 0;
    const std::uintptr_t first = std::uintptr_t(data.data()) / std::uintptr_t(sysconf(_SC_PAGESIZE));
    std::vector<std::uint64_t> entries(pagesUnder(data));
    const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    const auto bytes = std::size_t(entries.size() * sizeof(std::uint64_t));
    // One 8-byte entry for each page, so the offset is the page number times 8. A failed or short
    // read makes the result 0.
    const bool read = fd >= 0 && pread(fd, entries.data(), bytes, off_t(first * sizeof(std::uint64_t))) == ssize_t(bytes);
    if (fd >= 0) close(fd);
    std::size_t n = 0;
    if (read)
        for (const std::uint64_t entry : entries) n += entry >> 63;
    return n;
}
