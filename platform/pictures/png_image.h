// The framebuffer as a PNG image: 4-bit palette colour with the VGA palette,
// so that a picture is a few kilobytes and reads back index for index.
#pragma once

#include <filesystem>  // for path
#include <optional>    // for optional
#include <string>      // for string

#include "platform/pictures/framebuffer.h"
#include "platform/pictures/palette_image.h"

namespace platform {

std::string EncodePng(const Framebuffer& frame);
// Any size, the same palette.
std::string EncodePng(const PaletteImage& image);
// Nothing when the bytes are not a 640 x 480 palette PNG whose palette is
// the VGA palette (colour for colour; a shorter palette is fine).
std::optional<Framebuffer> DecodePng(const std::string& bytes);

bool WritePngFile(const std::filesystem::path& path, const Framebuffer& frame);
std::optional<Framebuffer> ReadPngFile(const std::filesystem::path& path);

}  // namespace platform
