/*
 * Assembles calls that a page posts whole or in ordered pieces. Each post gets a FramePiece from
 * open or next, feeds it through append, and hands it to finish, which answers with the whole
 * frame, an id for the next post, or a refusal. The pieces of one call share a FrameUpload through
 * shared_ptr, so a piece still being read stays valid after its call is dropped. mutex_ guards the
 * map of open calls, while body bytes are appended without it.
 */
#include "framework/core/bridge/frame_uploads.hpp"

#include "framework/core/bridge/one_time_id.hpp"

namespace fw {

namespace {

constexpr const char* kRefused = "Reading the page frame failed: ";

std::string refused(const std::string& cause) { return kRefused + cause; }

std::string bytes_text(std::uint64_t count) { return std::to_string(count) + " bytes"; }

}  // namespace

// Runs without the FrameUploads mutex: in_flight admits one piece of a call at a time, so one
// reader writes the body, and abandoned is atomic because another thread may set it meanwhile.
bool FramePiece::append(std::span<const std::uint8_t> chunk) {
  if (upload_->abandoned) return false;
  // A call posted whole is bounded by its body alone, whose words its refusals keep.
  if (id_.empty()) return upload_->body.append(chunk);
  if (overrun_) return false;
  // received_ never exceeds length_, so the subtraction cannot wrap. The whole chunk is dropped on
  // an overrun, not just its excess.
  if (chunk.size() > length_ - received_) {
    overrun_ = true;
    return false;
  }
  received_ += chunk.size();
  return upload_->body.append(chunk);
}

std::optional<std::string> FramePiece::end_refusal() const {
  if (id_.empty()) return upload_->body.end_refusal();
  if (overrun_) return refused("the piece runs past its declared " + bytes_text(length_));
  if (received_ < length_)
    return refused("the piece ended after " + std::to_string(received_) + " of its declared " + bytes_text(length_));
  return std::nullopt;
}

std::variant<FramePiece, std::string> FrameUploads::open(std::uint64_t total, std::uint64_t length,
                                                          Clock::time_point now) {
  if (length > total)
    return refused("the piece declares " + bytes_text(length) + ", more than the call's " + bytes_text(total));
  auto upload = std::make_shared<FrameUpload>(static_cast<std::size_t>(total));
  // Tested before the zero check, so a call of 0 bytes posted whole is accepted. The empty id
  // marks such a piece for append, end_refusal and finish.
  if (length == total) return FramePiece(std::move(upload), "", static_cast<std::size_t>(length));
  // An empty piece would leave claimed where it was and bring the call no nearer its end.
  if (length == 0) return refused("a piece of the call carries no bytes");
  upload->claimed = static_cast<std::size_t>(length);
  upload->in_flight = true;
  upload->last = now;
  // The id is drawn before the lock is taken, and if this throws nothing has been stored yet.
  std::string id = one_time_id("Receiving the call");
  std::scoped_lock lock(mutex_);
  open_[id] = upload;
  return FramePiece(std::move(upload), std::move(id), static_cast<std::size_t>(length));
}

// Accepts a piece only where the last one ended. With a total of 100 and a first piece of 40,
// claimed is 40, so the next must have offset 40 and at most 60 bytes; a piece of 60 moves claimed
// to 100.
std::variant<FramePiece, std::string> FrameUploads::next(std::string_view id, std::uint64_t total,
                                                          std::uint64_t offset, std::uint64_t length,
                                                          Clock::time_point now) {
  std::scoped_lock lock(mutex_);
  auto found = open_.find(id);
  if (found == open_.end())
    return refused("the piece names no call on its way: it ended, was let go, or is another page's");
  FrameUpload& upload = *found->second;
  std::optional<std::string> refusal;
  // The order of these tests matters: once the total matches and offset equals claimed, offset is
  // at most total, so total - offset below cannot wrap.
  if (total != upload.body.declared())
    refusal = refused("the piece declares a call of " + bytes_text(total) + ", not the " +
                      bytes_text(upload.body.declared()) + " it began with");
  else if (upload.in_flight || offset != upload.claimed)
    refusal = refused("the piece at byte " + std::to_string(offset) + " is out of order; the call expected byte " +
                      std::to_string(upload.claimed) + (upload.in_flight ? " after the piece still arriving" : ""));
  else if (length == 0)
    refusal = refused("a piece of the call carries no bytes");
  else if (length > total - offset)
    refusal = refused("the piece declares " + bytes_text(length) + ", more than the " +
                      bytes_text(total - offset) + " left of the call");
  if (refusal) {
    // The refusal text is complete by now, because erasing the entry may destroy the upload that
    // the reference points to.
    let_go(found);
    return *refusal;
  }
  // claimed advances when a piece is opened, not when its bytes arrive; finish compares the bytes
  // really received.
  upload.claimed += static_cast<std::size_t>(length);
  upload.in_flight = true;
  upload.last = now;
  return FramePiece(found->second, std::string(id), static_cast<std::size_t>(length));
}

FramePieceEnd FrameUploads::finish(FramePiece&& piece, Clock::time_point now) {
  const auto refuse = [](std::string text) { return FramePieceEnd{FramePieceEnd::Kind::Refused, "", {}, std::move(text)}; };
  const auto gone = [&] {
    return refuse(refused("the call was let go before its last piece: its page went away or sent no piece for " +
                          std::to_string(kFramePieceWait.count()) + " s"));
  };
  // Read before upload_ is moved out below, since end_refusal reaches the body through it.
  const auto refusal = piece.end_refusal();
  // Taken from the piece, so a refused call's memory goes with the last holder here.
  const std::shared_ptr<FrameUpload> upload = std::move(piece.upload_);
  if (upload->abandoned) return gone();
  if (piece.id_.empty()) {
    if (refusal) return refuse(*refusal);
    return FramePieceEnd{FramePieceEnd::Kind::Whole, "", upload->body.take(), ""};
  }
  std::unique_lock lock(mutex_);
  auto found = open_.find(piece.id_);
  // clear empties the map before it marks its uploads abandoned, so a call can be missing here
  // while its flag is still false.
  if (found == open_.end() || found->second != upload) return gone();
  if (refusal) {
    let_go(found);
    return refuse(*refusal);
  }
  // Lets next open the following piece; the wait for it is counted from now.
  upload->in_flight = false;
  upload->last = now;
  if (upload->body.received() < upload->body.declared())
    return FramePieceEnd{FramePieceEnd::Kind::More, std::move(piece.id_), {}, ""};
  open_.erase(found);
  // With the entry erased no other post can find this upload, so the body is taken without holding
  // up other calls.
  lock.unlock();
  return FramePieceEnd{FramePieceEnd::Kind::Whole, "", upload->body.take(), ""};
}

void FrameUploads::expire(Clock::time_point now) {
  std::scoped_lock lock(mutex_);
  for (auto it = open_.begin(); it != open_.end();) {
    // The iterator steps on first because let_go erases the entry it is given. A call with a piece
    // in flight is not timed out, however slow that piece is.
    auto current = it++;
    if (!current->second->in_flight && current->second->last + kFramePieceWait <= now) let_go(current);
  }
}

void FrameUploads::clear() {
  // Entries are moved here so that large bodies are freed after the lock is released. A piece
  // still being read keeps its own reference and stops at its next append.
  std::map<std::string, std::shared_ptr<FrameUpload>, std::less<>> dropped;
  {
    std::scoped_lock lock(mutex_);
    dropped.swap(open_);
  }
  for (auto& [id, upload] : dropped) upload->abandoned = true;
}

std::size_t FrameUploads::size() const {
  std::scoped_lock lock(mutex_);
  return open_.size();
}

// The flag is set before the erase, as found is invalid afterwards; it tells a piece still being
// read to stop.
void FrameUploads::let_go(std::map<std::string, std::shared_ptr<FrameUpload>, std::less<>>::iterator found) {
  found->second->abandoned = true;
  open_.erase(found);
}

}  // namespace fw
