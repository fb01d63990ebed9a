/*
 * Builds the small texts that the report pages share. The date and time come from the clock passed
 * in, padded to fixed columns. Titles go through the escaping before they are placed between
 * PostScript parentheses, so their own characters cannot close the string early.
 */
#include "report/report_texts.h"

#include <cstdio>  // for snprintf

#include "model/graph_input.h"
#include "platform/characters/upper_case.h"

namespace dorvak {
namespace {

inline constexpr std::size_t kDateTimeLength = 12;

std::string RightAligned(int value, int width) {
  char text[16];
  // The width is a minimum: 5 in width 2 gives " 5", while a longer number is not cut.
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

std::string TwoDigits(int value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

const std::array<std::string_view, 13> MonthNames = {"???", "Jan", "Feb", "Mar", "Apr",
                                                     "May", "Jun", "Jul", "Aug", "Sep",
                                                     "Oct", "Nov", "Dec"};

std::string DateText(platform::Clock& clock) {
  const platform::DateTime now = clock.Now();
  const int month = (now.month >= 1 && now.month <= 12) ? now.month : 0;
  return CutTo(RightAligned(now.day, 2) + "-" + std::string(MonthNames[month]) + "-" +
                   RightAligned(now.year, 4),
               kDateTimeLength);
}

std::string TimeText(platform::Clock& clock) {
  const platform::DateTime now = clock.Now();
  return CutTo(RightAligned(now.hour, 2) + ":" + TwoDigits(now.minute) + ":" +
                   TwoDigits(now.second),
               kDateTimeLength);
}

std::string EscapePsText(std::string_view text, std::optional<std::size_t> limit) {
  std::string escaped;
  for (const char ch : text) {
    // Where char is signed, bytes from 128 up would be negative and pass the test for below 32.
    const auto byte = static_cast<unsigned char>(ch);
    // A control byte goes as an octal escape: raw, byte 4 would end the job
    // on a serial or parallel printer, and ESC or NUL upset others.
    const bool control = byte < 32 || byte == 127;
    const bool needs_escape = ch == '\\' || ch == '(' || ch == ')';
    const std::size_t piece = control ? 4 : needs_escape ? 2 : 1;
    // The whole piece must fit: with limit 5, "abcd(" stops at "abcd", since 4 + 2 is over 5.
    if (limit && escaped.size() + piece > *limit) break;
    if (control) {
      char octal[5];
      // Always three digits, so a digit that follows in the text is not read as part of the
      // escape: byte 4 before "1" gives "\0041".
      std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(byte));
      escaped += octal;
      continue;
    }
    if (needs_escape) escaped += '\\';
    escaped += ch;
  }
  return escaped;
}

platform::DosError WriteTitleDefs(LineSink& out, GraphSpec& spec) {
  spec.Xlabel = UpperCase(spec.Xlabel);
  PageWriter page(out);
  page.WriteLine("/Xlabel {(" + EscapePsText(spec.Xlabel) + ")} def ");
  page.WriteLine("/Title {(" + EscapePsText(spec.Title) + ")} def ");
  page.WriteLine("/Subtitle {(" + EscapePsText(spec.Subtitle) + ")} def ");
  // The three writes are not checked singly; the writer is asked once for its error.
  return page.Error();
}

}  // namespace dorvak
