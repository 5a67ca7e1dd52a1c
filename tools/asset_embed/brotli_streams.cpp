#include "brotli_streams.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>

namespace asset_embed {

namespace {

// Quality 11 is some twenty times slower on large scripts for about 10% less; 9 keeps a rebuild
// quick.
constexpr int kQuality = 9;

// A window just covering the file compresses as well as a wider one and spares the encoder and
// decoder memory on small files. Capped at the widest standard window: Brotli's "large window"
// extension is not RFC 7932 and ordinary decoders refuse it.
int window_bits_for(std::size_t size) {
  int bits = BROTLI_MIN_WINDOW_BITS;
  while (bits < BROTLI_MAX_WINDOW_BITS && (std::size_t{1} << bits) - 16 < size) ++bits;
  return bits;
}

std::string compress(std::string_view input) {
  std::size_t size = std::max<std::size_t>(BrotliEncoderMaxCompressedSize(input.size()), 64);
  std::string output(size, '\0');
  const auto* in = reinterpret_cast<const std::uint8_t*>(input.data());
  auto* out = reinterpret_cast<std::uint8_t*>(output.data());
  if (!BrotliEncoderCompress(kQuality, window_bits_for(input.size()), BROTLI_MODE_GENERIC,
                             input.size(), in, &size, out)) {
    throw std::runtime_error("Brotli compression of " + std::to_string(input.size()) +
                             " bytes failed");
  }
  output.resize(size);
  return output;
}

}  // namespace

std::vector<std::string> compress_all(const std::vector<std::string_view>& inputs) {
  std::vector<std::string> outputs(inputs.size());
  // Largest first, so the big chunks do not end up last on one core.
  std::vector<std::size_t> order(inputs.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return inputs[a].size() > inputs[b].size(); });

  std::atomic<std::size_t> next{0};
  std::mutex failure_mutex;
  std::exception_ptr failure;
  auto work = [&] {
    for (std::size_t i = next++; i < order.size(); i = next++) {
      try {
        outputs[order[i]] = compress(inputs[order[i]]);
      } catch (...) {
        std::scoped_lock lock(failure_mutex);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  const std::size_t thread_count =
      std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), inputs.size());
  std::vector<std::jthread> threads;
  for (std::size_t t = 1; t < thread_count; ++t) threads.emplace_back(work);
  work();
  threads.clear();
  if (failure) std::rethrow_exception(failure);
  return outputs;
}

}  // namespace asset_embed
