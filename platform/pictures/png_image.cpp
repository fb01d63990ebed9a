/*
 * Turns palette pictures into PNG bytes in a string and back, calling libpng through a table of
 * pointers filled at run time. Encoding packs the indices first and then hands over the rows;
 * decoding checks the header and palette before it reads any pixels. Callbacks move the bytes
 * between libpng and the strings, and the file functions wrap these conversions. A libpng error
 * raised after setjmp jumps back to it, and the caller gets an empty string or nullopt once the
 * libpng structures are destroyed.
 */
#include "platform/pictures/png_image.h"

#include <png.h>

#include <csetjmp>  // for setjmp, longjmp
#include <cstring>  // for memcpy
#include <fstream>  // for ifstream, ofstream
#include <iterator> // for istreambuf_iterator
#include <vector>   // for vector

#include "platform/host/shared_library.h"

namespace platform {
namespace {

// libpng is opened when a picture is first encoded or decoded, so that the
// runs that never make one (most of them) do not load it at start-up.
struct PngCalls {
  // decltype takes the signatures from png.h without using the functions, so these members create
  // no link-time need for libpng.
  decltype(&::png_create_write_struct) CreateWriteStruct = nullptr;
  decltype(&::png_create_read_struct) CreateReadStruct = nullptr;
  decltype(&::png_create_info_struct) CreateInfoStruct = nullptr;
  decltype(&::png_destroy_write_struct) DestroyWriteStruct = nullptr;
  decltype(&::png_destroy_read_struct) DestroyReadStruct = nullptr;
  decltype(&::png_set_longjmp_fn) SetLongjmpFn = nullptr;
  decltype(&::png_error) Error = nullptr;
  decltype(&::png_get_io_ptr) GetIoPtr = nullptr;
  decltype(&::png_set_write_fn) SetWriteFn = nullptr;
  decltype(&::png_set_read_fn) SetReadFn = nullptr;
  decltype(&::png_set_IHDR) SetIHDR = nullptr;
  decltype(&::png_set_PLTE) SetPLTE = nullptr;
  decltype(&::png_write_info) WriteInfo = nullptr;
  decltype(&::png_write_row) WriteRow = nullptr;
  decltype(&::png_write_end) WriteEnd = nullptr;
  decltype(&::png_sig_cmp) SigCmp = nullptr;
  decltype(&::png_read_info) ReadInfo = nullptr;
  decltype(&::png_get_color_type) GetColorType = nullptr;
  decltype(&::png_get_image_width) GetImageWidth = nullptr;
  decltype(&::png_get_image_height) GetImageHeight = nullptr;
  decltype(&::png_get_interlace_type) GetInterlaceType = nullptr;
  decltype(&::png_get_PLTE) GetPLTE = nullptr;
  decltype(&::png_set_packing) SetPacking = nullptr;
  decltype(&::png_read_update_info) ReadUpdateInfo = nullptr;
  decltype(&::png_read_row) ReadRow = nullptr;
};

struct LoadedPng {
  // Held together with the pointers bound from it, because they lead into the library's code.
  SharedLibrary library{"libpng16.so.16"};
  PngCalls calls;
  bool complete = false;

  LoadedPng() {
    PngCalls& c = calls;
    // The chain stops at the first failure and leaves the later pointers null, so the table may be
    // used only when complete is true.
    complete = library.loaded() && library.Bind(c.CreateWriteStruct, "png_create_write_struct") &&
               library.Bind(c.CreateReadStruct, "png_create_read_struct") &&
               library.Bind(c.CreateInfoStruct, "png_create_info_struct") &&
               library.Bind(c.DestroyWriteStruct, "png_destroy_write_struct") &&
               library.Bind(c.DestroyReadStruct, "png_destroy_read_struct") &&
               library.Bind(c.SetLongjmpFn, "png_set_longjmp_fn") &&
               library.Bind(c.Error, "png_error") && library.Bind(c.GetIoPtr, "png_get_io_ptr") &&
               library.Bind(c.SetWriteFn, "png_set_write_fn") &&
               library.Bind(c.SetReadFn, "png_set_read_fn") &&
               library.Bind(c.SetIHDR, "png_set_IHDR") && library.Bind(c.SetPLTE, "png_set_PLTE") &&
               library.Bind(c.WriteInfo, "png_write_info") &&
               library.Bind(c.WriteRow, "png_write_row") &&
               library.Bind(c.WriteEnd, "png_write_end") && library.Bind(c.SigCmp, "png_sig_cmp") &&
               library.Bind(c.ReadInfo, "png_read_info") &&
               library.Bind(c.GetColorType, "png_get_color_type") &&
               library.Bind(c.GetImageWidth, "png_get_image_width") &&
               library.Bind(c.GetImageHeight, "png_get_image_height") &&
               library.Bind(c.GetInterlaceType, "png_get_interlace_type") &&
               library.Bind(c.GetPLTE, "png_get_PLTE") &&
               library.Bind(c.SetPacking, "png_set_packing") &&
               library.Bind(c.ReadUpdateInfo, "png_read_update_info") &&
               library.Bind(c.ReadRow, "png_read_row");
  }
};

// Loaded once, on first use; nothing when the library or a call is missing.
const PngCalls* Png() {
  // The static is initialised once, even with several threads calling. A failed load is remembered
  // too and not tried again.
  static const LoadedPng loaded;
  return loaded.complete ? &loaded.calls : nullptr;
}

// png_jmpbuf, through the library opened here.
std::jmp_buf& JumpBuffer(const PngCalls& png_calls, png_structp png) {
  // Only the buffer is returned; the callers run setjmp themselves, because a jump into a function
  // that has already returned is undefined.
  return *png_calls.SetLongjmpFn(png, std::longjmp, sizeof(std::jmp_buf));
}

// libpng calls this for each piece of output. The I/O pointer is the string that EncodePng gave to
// SetWriteFn.
void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(Png()->GetIoPtr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// The string needs no flushing, but a null pointer in its place would make libpng use its default,
// which treats the I/O pointer as a FILE*.
void NoFlush(png_structp) {}

// Refers to the caller's bytes without owning them, so they must outlive the decoding; offset is
// the next unread byte.
struct ReadCursor {
  const std::string* bytes;
  std::size_t offset;
};

void ReadFromString(png_structp png, png_bytep data, png_size_t length) {
  auto* cursor = static_cast<ReadCursor*>(Png()->GetIoPtr(png));
  // libpng expects exactly length bytes, so a short rest is an error, not a partial read: at
  // offset 96 of 100 bytes, a request for 8 fails.
  if (cursor->offset + length > cursor->bytes->size()) {
    Png()->Error(png, "truncated");  // does not come back
    return;
  }
  std::memcpy(data, cursor->bytes->data() + cursor->offset, length);
  cursor->offset += length;
}

}  // namespace

std::string EncodePng(const Framebuffer& frame) { return EncodePng(WholeFrame(frame)); }

std::string EncodePng(const PaletteImage& image) {
  const PngCalls* lib = Png();
  if (!lib) return {};
  std::string out;
  // With no error handlers given, libpng uses its own, which leave by longjmp; hence the setjmp
  // below.
  png_structp png = lib->CreateWriteStruct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? lib->CreateInfoStruct(png) : nullptr;
  if (!info) {
    // Also reached when png itself is null, which the destroy call accepts.
    lib->DestroyWriteStruct(&png, nullptr);
    return {};
  }
  // Packed rows: two pixels per byte, an odd width's last one alone.
  const std::size_t row_bytes = (static_cast<std::size_t>(image.width) + 1) / 2;
  // Starts as zeros, which the OR below relies on, and is built before setjmp so that an error
  // jump does not skip its destructor.
  std::vector<png_byte> rows(static_cast<std::size_t>(image.height) * row_bytes);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      png_byte& packed = rows[static_cast<std::size_t>(y) * row_bytes + static_cast<std::size_t>(x / 2)];
      // The left pixel takes the high half: indices 10 and 3 make 0xA3. An index above 15 at an
      // odd x would spill into its left neighbour.
      packed = static_cast<png_byte>(packed | (image.At(x, y) << (x % 2 == 0 ? 4 : 0)));
    }
  }
  // Gives 0 at first and nonzero when libpng jumps back here; whatever part of the picture is
  // already in out is then dropped.
  if (setjmp(JumpBuffer(*lib, png))) {
    lib->DestroyWriteStruct(&png, &info);
    return {};
  }
  lib->SetWriteFn(png, &out, AppendToString, NoFlush);
  lib->SetIHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  // The entries keep the order of VgaPalette, so the indices in the rows need no translation.
  for (int i = 0; i < 16; ++i) {
    palette[i] = {VgaPalette()[i].r, VgaPalette()[i].g, VgaPalette()[i].b};
  }
  lib->SetPLTE(png, info, palette, 16);
  lib->WriteInfo(png, info);
  for (int y = 0; y < image.height; ++y) {
    lib->WriteRow(png, rows.data() + static_cast<std::size_t>(y) * row_bytes);
  }
  // Writes the closing chunk, without which the stream is incomplete, so it must come before out
  // is returned.
  lib->WriteEnd(png, nullptr);
  lib->DestroyWriteStruct(&png, &info);
  return out;
}

std::optional<Framebuffer> DecodePng(const std::string& bytes) {
  const PngCalls* lib = Png();
  if (!lib) return std::nullopt;
  // The size is tested first because SigCmp looks at 8 bytes; it gives 0 when the signature
  // matches.
  if (bytes.size() < 8 || lib->SigCmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8)) {
    return std::nullopt;
  }
  png_structp png = lib->CreateReadStruct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? lib->CreateInfoStruct(png) : nullptr;
  if (!info) {
    lib->DestroyReadStruct(&png, nullptr, nullptr);
    return std::nullopt;
  }
  // Starts at 0, not past the signature, because libpng is not told about the check above and
  // reads those bytes again.
  ReadCursor cursor{&bytes, 0};
  Framebuffer frame;
  std::vector<png_byte> row(kGraphicsWidth);
  // Read after a possible jump back to setjmp, where a changed local that is not volatile would
  // have no certain value. It stays false until the last row is in, so a half-read frame is not
  // returned.
  volatile bool ok = false;
  if (setjmp(JumpBuffer(*lib, png)) == 0) {
    lib->SetReadFn(png, &cursor, ReadFromString);
    lib->ReadInfo(png, info);
    png_colorp palette = nullptr;
    int palette_size = 0;
    // Interlaced pictures are refused because the rows are read in a single pass. The limit of 16
    // keeps the comparison below within the palette.
    bool vga = lib->GetColorType(png, info) == PNG_COLOR_TYPE_PALETTE &&
               lib->GetImageWidth(png, info) == kGraphicsWidth &&
               lib->GetImageHeight(png, info) == kGraphicsHeight &&
               lib->GetInterlaceType(png, info) == PNG_INTERLACE_NONE &&
               lib->GetPLTE(png, info, &palette, &palette_size) && palette_size <= 16;
    // Testing vga in the condition keeps an unset palette from being read and ends the loop at the
    // first differing colour.
    for (int i = 0; vga && i < palette_size; ++i) {
      vga = Rgb{palette[i].red, palette[i].green, palette[i].blue} == VgaPalette()[i];
    }
    if (vga) {
      lib->SetPacking(png);  // one index per byte
      // Puts the unpacking into effect, so it must follow SetPacking and precede the first
      // ReadRow. A row then fills exactly the kGraphicsWidth bytes set aside for it.
      lib->ReadUpdateInfo(png, info);
      for (int y = 0; y < kGraphicsHeight; ++y) {
        lib->ReadRow(png, row.data(), nullptr);
        for (int x = 0; x < kGraphicsWidth; ++x) frame.Set(x, y, row[x]);
      }
      ok = true;
    }
  }
  // Success, refusal and error all pass here, so the structures are freed in one place.
  lib->DestroyReadStruct(&png, &info, nullptr);
  if (!ok) return std::nullopt;
  return frame;
}

bool WritePngFile(const std::filesystem::path& path, const Framebuffer& frame) {
  const std::string bytes = EncodePng(frame);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // An empty encoding needs its own test, since writing zero bytes would leave the stream good.
  return !bytes.empty() && static_cast<bool>(out);
}

// A file that cannot be opened and one that does not decode both give nullopt, so the caller
// cannot tell them apart.
std::optional<Framebuffer> ReadPngFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return DecodePng(bytes);
}

}  // namespace platform
