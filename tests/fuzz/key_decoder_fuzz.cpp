// The key decoder: the bytes a terminal sends give the same keys however
// the reads cut them (a paste arrives in pieces), an extended key is always
// a zero with its scan code, and after the wait for more bytes nothing is
// held back.

#include <algorithm>  // for min
#include <cstddef>  // for size_t
#include <cstdint>  // for uint8_t
#include <string>   // for string
#include <vector>   // for vector

#include "platform/terminal/key_decoder.h"
#include "tests/fuzz/fuzz_pc.h"

namespace {

struct Decoded {
  std::vector<std::uint16_t> keys;  // codes and paste markers
  std::string replies;
};

Decoded Drain(platform::KeyDecoder& decoder) {
  Decoded out;
  while (decoder.HasKey()) out.keys.push_back(decoder.TakeKey());
  out.replies = decoder.TakeReplies();
  return out;
}

// Feeds the bytes in pieces whose lengths come from `cuts` (1 to 8 bytes
// each), then lets the wait for more bytes run out.
Decoded Decode(const std::string& bytes, const std::string& cuts, bool expecting_reply) {
  platform::KeyDecoder decoder;
  decoder.ExpectReply(expecting_reply);
  Decoded out;
  std::size_t at = 0;
  for (std::size_t piece = 0; at < bytes.size(); ++piece) {
    const std::size_t length =
        cuts.empty() ? bytes.size() : 1 + static_cast<unsigned char>(cuts[piece % cuts.size()]) % 8;
    decoder.Feed(std::string_view(bytes).substr(at, length));
    at += length;
    Decoded part = Drain(decoder);
    out.keys.insert(out.keys.end(), part.keys.begin(), part.keys.end());
    out.replies += part.replies;
  }
  decoder.Timeout();
  FUZZ_CHECK(!decoder.Holding());
  Decoded rest = Drain(decoder);
  out.keys.insert(out.keys.end(), rest.keys.begin(), rest.keys.end());
  out.replies += rest.replies;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte says whether a query is out and how long the cut list
  // is; the cut list follows, then the terminal's bytes.
  const bool expecting_reply = (data[0] & 0x80) != 0;
  const std::size_t cut_count = std::min<std::size_t>(data[0] & 0x0F, size - 1);
  const std::string cuts = fuzz::Bytes(data + 1, cut_count);
  const std::string bytes = fuzz::Bytes(data + 1 + cut_count, size - 1 - cut_count);

  const Decoded whole = Decode(bytes, "", expecting_reply);
  const Decoded pieces = Decode(bytes, cuts.empty() ? std::string(1, '\0') : cuts, expecting_reply);
  FUZZ_CHECK(whole.keys == pieces.keys);
  FUZZ_CHECK(whole.replies == pieces.replies);

  // A zero always comes with its scan code; paste markers alternate, a
  // start first, and never split an extended key.
  bool in_paste = false;
  for (std::size_t i = 0; i < whole.keys.size(); ++i) {
    const std::uint16_t key = whole.keys[i];
    if (key == platform::kPasteStart || key == platform::kPasteEnd) {
      FUZZ_CHECK((key == platform::kPasteStart) != in_paste);
      in_paste = !in_paste;
      continue;
    }
    FUZZ_CHECK(key <= 0xFF);
    if (key != 0) continue;
    FUZZ_CHECK(i + 1 < whole.keys.size() && whole.keys[i + 1] <= 0xFF);
    ++i;
  }
  return 0;
}
