// Memory between two inaccessible pages, for hostile-input tests and fuzz
// targets: one byte read or written past either end faults at once, in any
// build, where a plain heap buffer would let an overrun pass unseen.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/types.h"

namespace zorvan_test {

class GuardedBuffer {
public:
    // `bytes` zero bytes ending flush against the trailing guard page; a size
    // that is a multiple of the page size starts flush against the leading one
    // too. A multiple of 16 bytes keeps the start quadword-aligned.
    explicit GuardedBuffer(size_t bytes) : bytes_(bytes) {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        const size_t dataPages = (bytes + page - 1) / page * page;
        total_ = dataPages + 2 * page;
        void* base = mmap(nullptr, total_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            std::perror("GuardedBuffer: mmap");
            std::abort();
        }
        base_ = static_cast<u8*>(base);
        if (dataPages != 0 && mprotect(base_ + page, dataPages, PROT_READ | PROT_WRITE) != 0) {
            std::perror("GuardedBuffer: mprotect");
            std::abort();
        }
        data_ = base_ + page + dataPages - bytes;
    }
    ~GuardedBuffer() { munmap(base_, total_); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    // Zero again. Whole pages go back to the system instead of being written,
    // so clearing a large buffer of which a run touched little costs little.
    void Clear() {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        const size_t head = std::min(bytes_, (page - size_t(data_ - base_) % page) % page);
        std::memset(data_, 0, head);
        if (bytes_ > head) madvise(data_ + head, bytes_ - head, MADV_DONTNEED);
    }

    u8* data() const { return data_; }
    template <typename T>
    T* as() const {
        return reinterpret_cast<T*>(data_);
    }
    size_t size() const { return bytes_; }

private:
    u8* base_ = nullptr;
    u8* data_ = nullptr;
    size_t bytes_ = 0;
    size_t total_ = 0;
};

}  // namespace zorvan_test
