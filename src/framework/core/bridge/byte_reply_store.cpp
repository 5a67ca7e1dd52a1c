/*
 * Keeps byte replies in memory under one-time ids until they are taken, expire or are cleared.
 * held_ is the running total of the kept sizes and must change together with kept_ under the
 * mutex. keep() does not test the limit, so fits() has to be asked first.
 */
#include "framework/core/bridge/byte_reply_store.hpp"

#include <malloc.h>

#include "framework/core/bridge/one_time_id.hpp"

namespace fw {

std::string ByteReplyStore::keep(std::vector<std::uint8_t> bytes, Clock::time_point now) {
  std::string id = one_time_id("Keeping the reply");
  std::scoped_lock lock(mutex_);
  // Counted before the move below, which takes the buffer away.
  held_ += bytes.size();
  kept_[id] = Kept{std::move(bytes), now + kByteReplyLifetime};
  return id;
}

std::optional<std::vector<std::uint8_t>> ByteReplyStore::take(std::string_view id, Clock::time_point now) {
  std::scoped_lock lock(mutex_);
  auto found = kept_.find(id);
  if (found == kept_.end()) return std::nullopt;
  Kept kept = std::move(found->second);
  kept_.erase(found);
  held_ -= kept.bytes.size();
  // A late reply is already erased and uncounted here, so its memory is freed too.
  if (kept.expires <= now) return std::nullopt;
  return std::move(kept.bytes);
}

void ByteReplyStore::expire(Clock::time_point now) {
  std::scoped_lock lock(mutex_);
  std::erase_if(kept_, [this, now](const auto& entry) {
    if (entry.second.expires > now) return false;
    held_ -= entry.second.bytes.size();
    return true;
  });
}

bool ByteReplyStore::fits(std::size_t length, Clock::time_point now) {
  // expire() takes the mutex itself, so it runs before the lock below.
  expire(now);
  std::scoped_lock lock(mutex_);
  // Testing the length first keeps the subtraction from wrapping below zero.
  return length <= kByteRepliesMax && held_ <= kByteRepliesMax - length;
}

std::size_t ByteReplyStore::held() const {
  std::scoped_lock lock(mutex_);
  return held_;
}

void ByteReplyStore::clear() {
  std::map<std::string, Kept, std::less<>> dropped;
  {
    std::scoped_lock lock(mutex_);
    // Swapping under the lock lets the buffers be freed after it is released.
    dropped.swap(kept_);
    held_ = 0;
  }
  std::size_t bytes = 0;
  for (const auto& [id, kept] : dropped) bytes += kept.bytes.size();
  dropped.clear();
  // A page that left hundreds of MB unread: hand the memory back to the system, which the
  // allocator would otherwise keep for the process once its mmap threshold has grown.
  if (bytes >= kTrimAfterBytes) ::malloc_trim(0);
}

std::size_t ByteReplyStore::size() const {
  std::scoped_lock lock(mutex_);
  return kept_.size();
}

}  // namespace fw
