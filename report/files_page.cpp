/*
 * Lays a list of file estimates out as PostScript text pages, one table row per entry.
 * WriteFilesPages cuts the rows into pages and hands each slice to WritePage, which repeats the
 * title, units and column headings before the rows and ends with showpage. All pages go through
 * one PageWriter, whose error state decides whether another page is begun.
 */
#include "report/files_page.h"

#include <algorithm>    // for min
#include <array>        // for array
#include <string_view>  // for string_view

#include "model/axis_scaling.h"  // for FormatValue
#include "report/report_texts.h"

namespace dorvak {
namespace {

// Courier is 0.6 em wide, so 36 characters at 7 points take 151 points: from x = 70 to 221, just
// short of the Play column at 226.
inline constexpr std::size_t kNameLength = 36;
inline constexpr std::size_t kTitleLength = 80;
// With 48 rows to a page the last one stands at 626 - 47 * 11 = 109; more rows or a wider step
// push it towards the bottom edge.
inline constexpr int kFirstRowY = 626;
inline constexpr int kRowStep = 11;

struct Column {
  int x;
  std::string_view heading;
};
// WritePage finds the columns by index: 0 to 2 by name, 3 to 8 for the six values, so a column
// added or moved here needs the same change there.
inline constexpr std::array<Column, 9> kColumns = {{{70, "Data file"},
                                                    {226, "Play"},
                                                    {268, "Curve"},
                                                    {296, "MP"},
                                                    {330, "F95"},
                                                    {372, "F50"},
                                                    {414, "F05"},
                                                    {456, "Cond. mean"},
                                                    {508, "Uncond. mean"}}};

// The end of a long name tells files apart better than its start.
std::string ShownName(const std::string& name) {
  // A name of 36 characters stays whole; one of 40 becomes "..." and its last 33, again 36.
  if (name.size() <= kNameLength) return name;
  return "..." + name.substr(name.size() - (kNameLength - 3));
}

// The text goes between PostScript parentheses as it is, so a caller with outside text must pass
// it through EscapePsText first.
std::string Show(int x, int y, const std::string& escaped) {
  return std::to_string(x) + " " + std::to_string(y) + " moveto (" + escaped + ") show";
}

void WritePage(PageWriter& page, const std::string& headline, const std::string& title,
               const std::string& units, const std::vector<FilesPageRow>& rows, std::size_t first,
               std::size_t end, int page_number, int pages) {
  page.WriteLine("/Times-Roman findfont 10 scalefont setfont");
  page.WriteLine(Show(70, 712, EscapePsText(headline)));
  page.WriteLine(Show(440, 712,
                      "Files, page " + std::to_string(page_number) + " of " +
                          std::to_string(pages)));
  page.WriteLine(Show(70, 682, "Title"));
  page.WriteLine(Show(112, 682, ":"));
  page.WriteLine(Show(121, 682, EscapePsText(title, kTitleLength)));
  page.WriteLine(Show(70, 670, "Units"));
  page.WriteLine(Show(112, 670, ":"));
  page.WriteLine(Show(121, 670, EscapePsText(units, kTitleLength)));
  page.WriteLine("/Times-Bold findfont 8 scalefont setfont");
  for (const Column& column : kColumns)
    page.WriteLine(Show(column.x, 644, std::string(column.heading)));
  page.WriteLine("newpath 70 638 moveto 545 638 lineto stroke");
  int y = kFirstRowY;
  // Draws rows first up to but not including end; with first equal to end only the headings
  // appear.
  for (std::size_t i = first; i < end; ++i, y -= kRowStep) {
    const FilesPageRow& row = rows[i];
    page.WriteLine("/Courier findfont 7 scalefont setfont");
    page.WriteLine(Show(kColumns[0].x, y, EscapePsText(ShownName(row.file_name))));
    page.WriteLine("/Times-Roman findfont 8 scalefont setfont");
    page.WriteLine(Show(kColumns[1].x, y, EscapePsText(row.play.empty() ? "-" : row.play)));
    page.WriteLine(Show(kColumns[2].x, y, std::to_string(row.curve)));
    // In the order of kColumns from index 3 on.
    const std::array<double, 6> values = {row.mp,  row.f95,       row.f50,
                                          row.f05, row.cond_mean, row.uncond_mean};
    for (std::size_t k = 0; k < values.size(); ++k)
      page.WriteLine(Show(kColumns[k + 3].x, y, FormatValue(values[k])));
  }
  page.WriteLine("showpage");
}

}  // namespace

platform::DosError WriteFilesPages(LineSink& out, platform::Clock& clock, const std::string& title,
                                   const std::string& units,
                                   const std::vector<FilesPageRow>& rows) {
  PageWriter page(out);
  // Built once, so that all pages carry the same date and time.
  const std::string headline = "DORVAK 92.7  " + DateText(clock) + "  " + TimeText(clock);
  const std::size_t per_page = kFilesPageRows;
  // Rounds up, 48 rows to one page and 49 to two; an empty list still gets one page with headings.
  const int pages = static_cast<int>(std::max<std::size_t>(1, (rows.size() + per_page - 1) / per_page));
  for (int p = 0; p < pages; ++p) {
    const std::size_t first = static_cast<std::size_t>(p) * per_page;
    WritePage(page, headline, title, units, rows, first, std::min(rows.size(), first + per_page),
              p + 1, pages);
    // Looked at between pages only: after a failed line WritePage still goes through the rest of
    // its page, but no new one starts.
    if (page.Error() != platform::DosError::kNone) break;
  }
  return page.Error();
}

}  // namespace dorvak
