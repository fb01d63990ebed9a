/*
 * Turns 16-colour pictures into palette PNG bytes and back through libpng, in memory, with thin
 * file wrappers around both directions. libpng reaches the strings through callbacks: writes
 * append to the output string, reads advance a cursor over the input. A libpng error jumps back to
 * the setjmp of the running function, which frees the structs and returns an empty result.
 * Decoding accepts only what fits the framebuffer: its exact size, not interlaced, with palette
 * entries that match the VGA palette in order.
 */
#include "platform/png_image.h"

#include <png.h>

#include <cstring>  // for memcpy
#include <fstream>  // for ifstream, ofstream
#include <iterator> // for istreambuf_iterator
#include <vector>   // for vector

namespace platform {
namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

struct ReadCursor {
  const std::string* bytes;
  std::size_t offset;
};

void ReadFromString(png_structp png, png_bytep data, png_size_t length) {
  auto* cursor = static_cast<ReadCursor*>(png_get_io_ptr(png));
  // png_error does not return: it jumps to the setjmp in DecodePng, so the copy is not reached
  // when fewer than length bytes are left.
  if (cursor->offset + length > cursor->bytes->size()) png_error(png, "truncated");
  std::memcpy(data, cursor->bytes->data() + cursor->offset, length);
  cursor->offset += length;
}

}  // namespace

std::string EncodePng(const Framebuffer& frame) { return EncodePng(WholeFrame(frame)); }

std::string EncodePng(const PaletteImage& image) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  // Packed rows: two pixels per byte, an odd width's last one alone.
  const std::size_t row_bytes = (static_cast<std::size_t>(image.width) + 1) / 2;
  // Starts zeroed, because each pixel is ORed into its half of a byte.
  std::vector<png_byte> rows(static_cast<std::size_t>(image.height) * row_bytes);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      png_byte& packed = rows[static_cast<std::size_t>(y) * row_bytes + static_cast<std::size_t>(x / 2)];
      // The even pixel takes the high four bits, as PNG packs them: with width 5 a row has 3
      // bytes, and x = 4 fills the high half of byte 2, leaving its low half zero.
      packed = static_cast<png_byte>(packed | (image.At(x, y) << (x % 2 == 0 ? 4 : 0)));
    }
  }
  // Set before the libpng calls that can fail, and after rows is built, so that the early return
  // still destroys the vector.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendToString, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i] = {VgaPalette()[i].r, VgaPalette()[i].g, VgaPalette()[i].b};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(png, rows.data() + static_cast<std::size_t>(y) * row_bytes);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::optional<Framebuffer> DecodePng(const std::string& bytes) {
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8)) {
    return std::nullopt;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return std::nullopt;
  }
  ReadCursor cursor{&bytes, 0};
  Framebuffer frame;
  std::vector<png_byte> row(kGraphicsWidth);
  // Volatile because it changes after setjmp: a plain local's value would be indeterminate once a
  // longjmp came back.
  volatile bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &cursor, ReadFromString);
    png_read_info(png, info);
    png_colorp palette = nullptr;
    int palette_size = 0;
    bool vga = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
               png_get_image_width(png, info) == kGraphicsWidth &&
               png_get_image_height(png, info) == kGraphicsHeight &&
               png_get_interlace_type(png, info) == PNG_INTERLACE_NONE &&
               png_get_PLTE(png, info, &palette, &palette_size) && palette_size <= 16;
    // A palette shorter than 16 passes when its entries equal the first VGA ones; the first
    // mismatch ends the loop.
    for (int i = 0; vga && i < palette_size; ++i) {
      vga = Rgb{palette[i].red, palette[i].green, palette[i].blue} == VgaPalette()[i];
    }
    if (vga) {
      png_set_packing(png);  // one index per byte
      png_read_update_info(png, info);
      for (int y = 0; y < kGraphicsHeight; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < kGraphicsWidth; ++x) frame.Set(x, y, row[x]);
      }
      ok = true;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return std::nullopt;
  return frame;
}

bool WritePngFile(const std::filesystem::path& path, const Framebuffer& frame) {
  const std::string bytes = EncodePng(frame);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Empty bytes mean the encoding failed; writing none of them leaves the stream good, so the
  // stream alone cannot tell.
  return !bytes.empty() && static_cast<bool>(out);
}

std::optional<Framebuffer> ReadPngFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return DecodePng(bytes);
}

}  // namespace platform
