/*
 * Turns one binary frame back into the JSON message it stands for. read_frame parses the header,
 * cuts the remaining bytes into parts by the declared lengths, and replace_marks puts each part
 * where the arguments name it. Every part must be named exactly once and the lengths must use up
 * the frame, or the read fails. When the caller gives its buffer away, the last part reuses it,
 * which has to happen after all other parts are copied.
 */
#include "framework/core/bridge/page_frame_reader.hpp"

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/util/error.hpp"
#include "framework/core/bridge/page_message_reader.hpp"

namespace fw {

namespace {

[[noreturn]] void fail(const std::string& cause) { throw Error("Reading the page frame failed: " + cause); }

// Working state of one read. mark and parts are views, so the mark text and the frame must outlive
// it.
struct Segments {
  std::string_view mark;
  std::vector<std::span<const std::uint8_t>> parts;
  std::vector<bool> used;
  std::size_t adopted = static_cast<std::size_t>(-1);  // the part that keeps the frame's own buffer
  Json* adopted_node = nullptr;
};

// The index after the mark, when `text` is the mark followed by decimal digits only.
bool segment_index(const Segments& segments, std::string_view text, std::size_t& index) {
  // The mark with nothing after it is ordinary text, not a reference to a part.
  if (!text.starts_with(segments.mark) || text.size() == segments.mark.size()) return false;
  const char* first = text.data() + segments.mark.size();
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, index);
  return ec == std::errc() && end == last;
}

// Walks array elements and object values, but not keys. With the mark "abcdefgh", the string
// "abcdefgh1" is replaced by part 1. The recursion is bounded because read_page_message refuses
// nesting that is too deep.
void replace_marks(Json& value, Segments& segments) {
  if (value.is_string()) {
    std::size_t index = 0;
    if (!segment_index(segments, value.get_ref<const std::string&>(), index)) return;
    if (index >= segments.parts.size()) fail("a byte argument names a part that is not there");
    if (segments.used[index]) fail("a byte argument is named twice");
    segments.used[index] = true;
    const auto part = segments.parts[index];
    if (index == segments.adopted) segments.adopted_node = &value;  // filled once the others are copied
    else value = Json::binary(std::vector<std::uint8_t>(part.begin(), part.end()));
  } else if (value.is_structured()) {
    for (auto& child : value) replace_marks(child, segments);
  }
}

// `owner`, when given, holds `frame`: the last byte argument then takes that buffer over instead
// of a copy, so a call with one large argument costs its size once, not twice.
Json read_frame(std::span<const std::uint8_t> frame, std::vector<std::uint8_t>* owner) {
  if (frame.size() < 4) fail("the frame is shorter than its header length");
  // Lowest byte first: 10 01 00 00 in hex is 0x0110, a header of 272 bytes.
  const std::size_t header_length = std::size_t{frame[0]} | std::size_t{frame[1]} << 8 |
                                    std::size_t{frame[2]} << 16 | std::size_t{frame[3]} << 24;
  if (header_length > frame.size() - 4) fail("the header runs past the end of the frame");
  const auto* header_begin = reinterpret_cast<const char*>(frame.data() + 4);
  // Byte arguments are all in the frame already; the text itself keeps short arrays as arrays.
  Json message = read_page_message(std::string_view(header_begin, header_length));
  if (!message.is_object()) fail("the header is not an object");

  const auto mark = message.find("bytesMark");
  const auto lengths = message.find("bytesLengths");
  if (mark == message.end() || !mark->is_string() || mark->get_ref<const std::string&>().size() < 8)
    fail("the header names no byte mark");
  if (lengths == message.end() || !lengths->is_array()) fail("the header gives no byte lengths");

  Segments segments;
  // A copy, because erasing "bytesMark" below destroys the string that segments.mark would
  // otherwise view.
  const std::string mark_text = mark->get<std::string>();
  segments.mark = mark_text;
  std::size_t at = 4 + header_length;
  for (const auto& length : *lengths) {
    if (!length.is_number_unsigned()) fail("a byte length is not a whole number");
    const auto size = length.get<std::uint64_t>();
    // at stays within the frame, so comparing with what is left cannot wrap, whereas at + size
    // could for a huge declared length.
    if (size > frame.size() - at) fail("a byte argument runs past the end of the frame");
    segments.parts.push_back(frame.subspan(at, size));
    at += size;
  }
  if (at != frame.size()) fail("bytes follow the last byte argument");
  segments.used.assign(segments.parts.size(), false);
  // Only the last part is adopted, and only if it has bytes; an empty one is built as an ordinary
  // node.
  if (owner && !segments.parts.empty() && !segments.parts.back().empty()) segments.adopted = segments.parts.size() - 1;

  message.erase("bytesMark");
  message.erase("bytesLengths");
  if (auto args = message.find("args"); args != message.end()) replace_marks(*args, segments);
  for (bool used : segments.used)
    if (!used) fail("a byte argument is not named in the arguments");
  // Slides the last part to the front of the buffer, over the header and earlier parts, which the
  // message has copied by now. With a 96-byte header and parts of 10 and 1000 bytes, the last
  // starts at 110 and moves to 0. The ranges may overlap, hence memmove.
  if (segments.adopted_node) {
    const auto last = segments.parts.back();
    const std::size_t offset = static_cast<std::size_t>(last.data() - owner->data());
    std::memmove(owner->data(), owner->data() + offset, last.size());
    owner->resize(last.size());
    *segments.adopted_node = Json::binary(std::move(*owner));
  }
  return message;
}

}  // namespace

Json read_page_frame(std::span<const std::uint8_t> frame) { return read_frame(frame, nullptr); }

Json read_page_frame(std::vector<std::uint8_t>&& frame) {
  // The span and the owner pointer must refer to the same vector, since the adopted part's offset
  // is computed from its data().
  std::vector<std::uint8_t> owned = std::move(frame);
  return read_frame(owned, &owned);
}

}  // namespace fw
