#include "framework/core/bridge/byte_array_codec.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

namespace fw {

namespace {

// Each byte's decimal digits followed by a comma, padded to four characters, so every element is
// one fixed-size copy and the cursor advances by the real length.
struct ByteText {
  char text[4];
  std::uint8_t length;  // digits plus the comma
};

constexpr std::array<ByteText, 256> make_byte_texts() {
  std::array<ByteText, 256> table{};
  for (int value = 0; value < 256; ++value) {
    ByteText& entry = table[value];
    int n = 0;
    if (value >= 100) entry.text[n++] = static_cast<char>('0' + value / 100);
    if (value >= 10) entry.text[n++] = static_cast<char>('0' + value / 10 % 10);
    entry.text[n++] = static_cast<char>('0' + value % 10);
    entry.text[n++] = ',';
    for (int pad = n; pad < 4; ++pad) entry.text[pad] = ',';
    entry.length = static_cast<std::uint8_t>(n);
  }
  return table;
}

constexpr std::array<ByteText, 256> kByteTexts = make_byte_texts();

constexpr bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* skip_space(const char* p, const char* last) {
  while (p < last && is_space(*p)) ++p;
  return p;
}

constexpr unsigned digit(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) - '0'); }

#if defined(__x86_64__)
struct Lanes {
  __m128i value;  // 0..9 in digit lanes
  __m128i digit;  // all ones in digit lanes
};

inline Lanes classify(const char* at) {
  const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i value = _mm_sub_epi8(chars, _mm_set1_epi8('0'));
  return {value, _mm_cmpeq_epi8(_mm_min_epu8(value, _mm_set1_epi8(9)), value)};
}

// For each 8-lane comma mask: the lanes holding a comma, in order (then 0x80: a zero byte), and
// how many there are. Compacts the values of an element's comma lanes with one shuffle.
struct Compaction {
  std::uint8_t lanes[256][8];
  std::uint8_t count[256];
};

constexpr Compaction make_compaction() {
  Compaction table{};
  for (int mask = 0; mask < 256; ++mask) {
    int n = 0;
    for (int lane = 0; lane < 8; ++lane)
      if (mask & (1 << lane)) table.lanes[mask][n++] = static_cast<std::uint8_t>(lane);
    table.count[mask] = static_cast<std::uint8_t>(n);
    for (; n < 8; ++n) table.lanes[mask][n] = 0x80;
  }
  return table;
}

constexpr Compaction kCompaction = make_compaction();

// Reads "<digits>," elements sixteen characters at a time and returns where it stopped: at the
// start of an element the careful per-character code must take (the last one, one after a space,
// anything unusual). Every lane holding a comma sums the up to three digits before it, read from
// copies of the text shifted by one to four characters, so no branch depends on an element's
// length (random bytes' texts would defeat prediction) and no chunk waits for the one before.
// `first` is the array's first element: the character before it is the '['.
__attribute__((target("ssse3"))) const char* scan_plain_run_ssse3(const char* first, const char* p,
                                                                  const char* last,
                                                                  std::vector<std::uint8_t>& out) {
  if (p - first < 3) return p;  // the shifted reads must stay inside the text
  const __m128i zero = _mm_setzero_si128();
  std::size_t size = out.size();
  const char* element_start = p;
  while (last - p >= 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const Lanes here = classify(p);
    const Lanes back1 = classify(p - 1), back2 = classify(p - 2), back3 = classify(p - 3), back4 = classify(p - 4);
    const __m128i comma = _mm_cmpeq_epi8(chars, _mm_set1_epi8(','));
    if (_mm_movemask_epi8(_mm_or_si128(here.digit, comma)) != 0xFFFF) break;  // another character

    const __m128i tens = _mm_and_si128(back1.digit, back2.digit);
    const __m128i hundreds = _mm_and_si128(tens, back3.digit);
    const __m128i o = _mm_and_si128(back1.value, back1.digit);
    const __m128i t = _mm_and_si128(back2.value, tens);
    const __m128i h = _mm_and_si128(back3.value, hundreds);
    // Below 100, so no byte carries into its neighbour.
    const __m128i below_hundred = _mm_add_epi8(o, _mm_add_epi8(_mm_slli_epi16(t, 3), _mm_slli_epi16(t, 1)));
    const __m128i h_one = _mm_cmpeq_epi8(h, _mm_set1_epi8(1));
    const __m128i h_two = _mm_cmpeq_epi8(h, _mm_set1_epi8(2));

    __m128i bad = _mm_andnot_si128(back1.digit, _mm_set1_epi8(-1));                // an empty element
    bad = _mm_or_si128(bad, _mm_and_si128(hundreds, back4.digit));                  // four digits
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(_mm_max_epu8(h, _mm_set1_epi8(3)), h));  // 300 and up
    bad = _mm_or_si128(bad, _mm_and_si128(h_two, _mm_cmpeq_epi8(_mm_max_epu8(below_hundred, _mm_set1_epi8(56)),
                                                                 below_hundred)));  // 256 to 299
    const __m128i lead_zero =
        _mm_or_si128(_mm_and_si128(hundreds, _mm_cmpeq_epi8(back3.value, zero)),
                     _mm_andnot_si128(hundreds, _mm_and_si128(tens, _mm_cmpeq_epi8(back2.value, zero))));
    bad = _mm_or_si128(bad, lead_zero);
    if (_mm_movemask_epi8(_mm_and_si128(bad, comma)) != 0) break;

    const __m128i value = _mm_add_epi8(
        below_hundred, _mm_add_epi8(_mm_and_si128(h_one, _mm_set1_epi8(100)),
                                    _mm_and_si128(h_two, _mm_set1_epi8(static_cast<char>(200)))));
    const auto ends = static_cast<std::uint32_t>(_mm_movemask_epi8(comma));
    if (ends) element_start = p + (32 - __builtin_clz(ends));
    const std::uint32_t low = ends & 0xFF, high = ends >> 8;
    __m128i low_lanes, high_lanes;
    std::memcpy(&low_lanes, kCompaction.lanes[low], 8);
    std::memcpy(&high_lanes, kCompaction.lanes[high], 8);
    high_lanes = _mm_add_epi8(high_lanes, _mm_set1_epi8(8));  // 0x80 stays above 0x7F: still zero
    // Sixteen bytes of slack: each half is stored whole and the next store overwrites the rest.
    if (out.size() < size + 16) out.resize(std::max<std::size_t>(size + 16, out.size() * 2));
    std::uint8_t* slots = out.data() + size;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(slots), _mm_shuffle_epi8(value, low_lanes));
    slots += kCompaction.count[low];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(slots), _mm_shuffle_epi8(value, high_lanes));
    size += kCompaction.count[low] + kCompaction.count[high];
    p += 16;
  }
  out.resize(size);
  return element_start;
}
#endif

const char* scan_plain_run(const char* first, const char* p, const char* last, std::vector<std::uint8_t>& out) {
#if defined(__x86_64__)
  static const bool has_ssse3 = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
  if (has_ssse3) return scan_plain_run_ssse3(first, p, last, out);
#endif
  return p;
}

}  // namespace

void append_byte_array(std::string& out, std::span<const std::uint8_t> bytes) {
  const std::size_t start = out.size();
  // Four characters per element at most, the brackets, and slack for the last padded copy.
  out.resize(start + bytes.size() * 4 + 4);
  char* p = out.data() + start;
  *p++ = '[';
  for (std::uint8_t byte : bytes) {
    const ByteText& entry = kByteTexts[byte];
    std::memcpy(p, entry.text, 4);
    p += entry.length;
  }
  if (bytes.empty()) *p++ = ']';
  else p[-1] = ']';  // the last element's comma
  out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string encode_byte_array(std::span<const std::uint8_t> bytes) {
  std::string out;
  append_byte_array(out, bytes);
  return out;
}

ByteScan scan_byte_elements(const char* first, const char* last, std::vector<std::uint8_t>& out) {
  const char* p = skip_space(first, last);
  if (p < last && *p == ']') return {p + 1, ByteScan::Stop::Closed};
  for (;;) {
    p = scan_plain_run(first, p, last, out);
    if (p < last && is_space(*p)) p = skip_space(p, last);
    const char* element = p;
    if (p == last) return {element, ByteScan::Stop::AtElement};
    unsigned value = digit(*p);
    if (value > 9) return {element, ByteScan::Stop::AtElement};
    ++p;
    if (p < last && digit(*p) <= 9) {
      if (value == 0) return {element, ByteScan::Stop::AtElement};  // a leading zero is not JSON
      value = value * 10 + digit(*p++);
      if (p < last && digit(*p) <= 9) {
        value = value * 10 + digit(*p++);
        if (value > 255 || (p < last && digit(*p) <= 9)) return {element, ByteScan::Stop::AtElement};
      }
    }
    if (p < last && (*p == '.' || *p == 'e' || *p == 'E')) return {element, ByteScan::Stop::AtElement};
    out.push_back(static_cast<std::uint8_t>(value));
    // The bridge's own text has no spaces; the common case is one comparison.
    if (p < last && *p == ',') {
      ++p;
      continue;
    }
    p = skip_space(p, last);
    if (p == last) return {p, ByteScan::Stop::AfterElement};
    if (*p == ']') return {p + 1, ByteScan::Stop::Closed};
    if (*p != ',') return {p, ByteScan::Stop::AfterElement};
    ++p;
  }
}

std::optional<std::vector<std::uint8_t>> decode_byte_array(std::string_view text) {
  const char* p = skip_space(text.data(), text.data() + text.size());
  const char* last = text.data() + text.size();
  if (p == last || *p != '[') return std::nullopt;
  std::vector<std::uint8_t> bytes;
  // Every element but the last takes at least two characters: one reservation, no regrowth.
  bytes.reserve(text.size() / 2 + 1);
  ByteScan scan = scan_byte_elements(p + 1, last, bytes);
  if (scan.stop != ByteScan::Stop::Closed || skip_space(scan.next, last) != last) return std::nullopt;
  return bytes;
}

}  // namespace fw
