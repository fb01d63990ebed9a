// A picture made of the terminal's own character cells, for a terminal that
// shows no pixel pictures: each cell one Unicode character in one of the 16
// palette colours on black.
#pragma once

#include <cstdint>  // for uint8_t
#include <string>       // for string
#include <string_view>  // for string_view, u32string_view
#include <vector>   // for vector

namespace platform {

struct CellGridSize {
  int columns = 0, rows = 0;
  friend bool operator==(const CellGridSize&, const CellGridSize&) = default;
};

struct PictureCell {
  char32_t ch = U' ';
  std::uint8_t colour = 0;  // palette index of the character
  friend bool operator==(const PictureCell&, const PictureCell&) = default;
};

class CellPicture {
 public:
  CellPicture() = default;
  explicit CellPicture(CellGridSize size)
      : size_(size), cells_(static_cast<std::size_t>(size.columns * size.rows)) {}

  CellGridSize Size() const { return size_; }
  int Columns() const { return size_.columns; }
  int Rows() const { return size_.rows; }
  // 1-based (column, row); cells outside the picture are clipped: setting
  // does nothing, reading gives a blank.
  bool Inside(int column, int row) const {
    return column >= 1 && row >= 1 && column <= size_.columns && row <= size_.rows;
  }
  void Set(int column, int row, char32_t ch, std::uint8_t colour) {
    if (Inside(column, row)) cells_[Index(column, row)] = {ch, static_cast<std::uint8_t>(colour & 15)};
  }
  PictureCell At(int column, int row) const {
    return Inside(column, row) ? cells_[Index(column, row)] : PictureCell{};
  }
  // Writes the text from (column, row) to the right, one cell per character.
  void Write(int column, int row, std::u32string_view text, std::uint8_t colour) {
    for (char32_t ch : text) Set(column++, row, ch, colour);
  }
  void Write(int column, int row, std::string_view ascii, std::uint8_t colour) {
    for (char ch : ascii) Set(column++, row, static_cast<unsigned char>(ch), colour);
  }
  // A row's characters as UTF-8, trailing blanks kept.
  std::string RowText(int row) const;

 private:
  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>((row - 1) * size_.columns + (column - 1));
  }
  CellGridSize size_;
  std::vector<PictureCell> cells_;
};

// One character as UTF-8.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace platform
