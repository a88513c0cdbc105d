// What the stand-ins of MAPI's libraries share for the memory they hand out:
// every live buffer made by their AllocateBuffer, with the ones AllocateMore
// tied to it, so that freeing the first frees both, and whatever the client
// never gave back can be counted when the library is unloaded.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace mail_standin {

class MapiBuffers {
 public:
  MapiBuffers() { InitializeSRWLock(&lock_); }

  void* Allocate(size_t size) {
    void* block = std::calloc(size == 0 ? 1 : size, 1);
    if (block == nullptr) return nullptr;
    Hold hold(lock_);
    try {
      parents_.emplace(block, std::vector<void*>());
    } catch (...) {
      std::free(block);
      return nullptr;
    }
    return block;
  }

  // Null when the parent is no live buffer of Allocate's.
  void* AllocateMore(size_t size, void* parent) {
    Hold hold(lock_);
    auto found = parents_.find(parent);
    if (found == parents_.end()) return nullptr;
    void* block = std::calloc(size == 0 ? 1 : size, 1);
    if (block == nullptr) return nullptr;
    try {
      found->second.push_back(block);
    } catch (...) {
      std::free(block);
      return nullptr;
    }
    return block;
  }

  // False when the pointer is no live buffer of Allocate's (one of
  // AllocateMore's, one freed already, or none of ours): nothing is freed then.
  bool Free(void* block) {
    Hold hold(lock_);
    auto found = parents_.find(block);
    if (found == parents_.end()) return false;
    for (void* child : found->second) std::free(child);
    std::free(found->first);
    parents_.erase(found);
    return true;
  }

  size_t Live() {
    Hold hold(lock_);
    return parents_.size();
  }

 private:
  // A lock the system owns: it works unchanged while the library is unloaded.
  struct Hold {
    explicit Hold(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ~Hold() { ReleaseSRWLockExclusive(&lock_); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    SRWLOCK& lock_;
  };
  SRWLOCK lock_;
  std::unordered_map<void*, std::vector<void*>> parents_;
};

}  // namespace mail_standin
