#include "udp/lossy_utf8.hpp"

namespace velmora {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct LeadByte {
  std::size_t continuations;  // 0 for a byte that can never start a sequence
  unsigned char second_low;
  unsigned char second_high;
};

// The second byte's range excludes overlong forms, surrogates and code points above U+10FFFF.
LeadByte classify(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {1, 0x80, 0xBF};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {2, 0x80, 0xBF};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {3, 0x80, 0xBF};
  if (b == 0xF4) return {3, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

std::string decode_lossy_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      text.push_back(static_cast<char>(p[i++]));
      continue;
    }
    const LeadByte lead = classify(p[i]);
    if (lead.continuations == 0) {
      text += kReplacement;
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool complete = true;
    for (std::size_t k = 0; k < lead.continuations; ++k, ++j) {
      const unsigned char low = k == 0 ? lead.second_low : 0x80;
      const unsigned char high = k == 0 ? lead.second_high : 0xBF;
      if (j >= n || p[j] < low || p[j] > high) {
        complete = false;
        break;
      }
    }
    // A broken sequence is replaced once as a whole; decoding resumes at the byte that broke it.
    if (complete) text.append(bytes.substr(i, j - i));
    else text += kReplacement;
    i = j;
  }
  return text;
}

}  // namespace velmora
