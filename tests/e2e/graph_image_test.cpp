// dv927 --graph with the real program: the PNG is the very picture the
// interactive view draws, the SVG and PDF carry the report page's words as
// text, and bad requests fail with one line and the documented code.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>   // for count, max, min
#include <cstdio>      // for popen, pclose, fgets
#include <filesystem>  // for path, copy_file, permissions
#include <fstream>     // for ifstream
#include <map>         // for map
#include <optional>    // for optional
#include <regex>       // for regex, sregex_iterator
#include <sstream>     // for ostringstream
#include <string>      // for string
#include <vector>      // for vector

#include "graph/view_graph.h"
#include "platform/pictures/framebuffer.h"
#include "platform/pictures/memory_graphics.h"
#include "datafile/data_file.h"
#include "tests/support/program_run.h"
#include "tests/support/test_pc.h"
#include "tests/support/sample_home.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;

// A file that cannot be opened gives an empty string, with no error raised.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What a shell command prints on standard output; nothing when it fails.
std::optional<std::string> CommandOutput(const std::string& command) {
  // popen hands the command to the shell, so callers put single quotes around the paths they build
  // in. Only standard output comes back here; standard error stays that of the test run.
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  // fgets takes at most 4095 characters at a time, so a longer line arrives in several pieces that
  // the loop joins again.
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  // pclose returns the wait status, so a non-zero exit and a death by signal both discard whatever
  // was read before.
  if (pclose(pipe) != 0) return std::nullopt;
  return out;
}

// A palette PNG of any size read with libpng itself: its indices and its
// palette, so that a test sees colours outside the 16 as well.
struct PaletteImage {
  // Indices run row by row from the top, one byte per pixel with no padding, so pixel (x, y) is
  // indices[y * width + x].
  int width = 0, height = 0;
  std::vector<platform::Rgb> palette;
  std::vector<std::uint8_t> indices;
};

std::optional<PaletteImage> ReadPalettePng(const fs::path& path) {
  // libpng's simplified API needs the structure zeroed and the version set before the first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.string().c_str())) return std::nullopt;
  // After the header is read, format describes the file itself. A true-colour PNG is refused here,
  // since libpng would otherwise build a colour map of its own and the indices would say nothing
  // about the file. Leaving before the final read means the image must be freed by hand.
  if ((image.format & PNG_FORMAT_FLAG_COLORMAP) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  // Three bytes per palette entry. This must be set before the buffers are sized, because both
  // size macros work from the format.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  PaletteImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.indices.resize(PNG_IMAGE_SIZE(image));
  std::vector<std::uint8_t> colours(PNG_IMAGE_COLORMAP_SIZE(image));
  // A row stride of 0 means rows packed without gaps. This call releases the image whether it
  // succeeds or fails, so neither way out needs a free.
  if (!png_image_finish_read(&image, nullptr, out.indices.data(), 0, colours.data()))
    return std::nullopt;
  // Entry 2, for example, comes from bytes 6, 7 and 8.
  for (std::size_t i = 0; i < image.colormap_entries; ++i)
    out.palette.push_back({colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]});
  return out;
}

// The picture the full-screen program shows for the file: loaded from the
// file menu's reader and drawn by the view command on graphics in memory.
platform::Framebuffer ViewedPicture(const std::string& sample) {
  // A machine separate from the one the program ran on; the sample is copied to its work folder,
  // which is C:\WORK in DOS terms.
  testing_support::TestPc machine;
  fs::copy_file(fs::path(DORVAK_SOURCE_DIR) / "dist" / sample, machine.work() / sample);
  dorvak::GraphInput input;
  EXPECT_EQ(dorvak::LoadOrDefault(machine.pc(), "C:\\WORK\\" + sample, input), std::nullopt);
  // The key that ends the view has to be given first, because ViewGraph does not return to the
  // test until the view is over.
  machine.keys().Return();
  dorvak::ViewGraph(machine.pc(), input);
  // The cast is unchecked and relies on TestPc having graphics in memory.
  const auto& shown = static_cast<platform::MemoryGraphics&>(machine.pc().graphics).LastShown();
  EXPECT_TRUE(shown.has_value());
  // A function that returns a value cannot use ASSERT, so a missing picture is recorded as a
  // failure and a default framebuffer stands in for it.
  return shown.value_or(platform::Framebuffer());
}

class GraphImage : public testing::Test, protected testing_support::SampleHome {};

// The scale is passed to --scale and also divides coordinates, so it must be at least 1. Names
// become part of the test name and must be unique.
struct PngCase {
  const char* name;
  const char* sample;
  int scale;
};

// Found by googletest when it prints a parameter, which would otherwise appear as raw bytes.
void PrintTo(const PngCase& c, std::ostream* out) { *out << c.name; }

class GraphPng : public GraphImage, public testing::WithParamInterface<PngCase> {};

TEST_P(GraphPng, IsTheViewedPictureWithoutItsKeyPromptWithEachPixelRepeated) {
  const PngCase& c = GetParam();
  const fs::path png = work_ / "graph.png";
  const ProgramResult run =
      RunDv927({"--graph", png.string(), "--scale", std::to_string(c.scale), c.sample});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");

  const auto image = ReadPalettePng(png);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, platform::kGraphicsWidth * c.scale);
  ASSERT_EQ(image->height, platform::kGraphicsHeight * c.scale);
  ASSERT_LE(image->palette.size(), 16u);
  for (std::size_t i = 0; i < image->palette.size(); ++i)
    EXPECT_EQ(image->palette[i], platform::VgaPalette()[i]) << "palette entry " << i;

  // The screen shows "Press any key to continue ..." in yellow below the
  // graph, the only yellow of the picture; an image holds the graph alone,
  // black where the prompt was.
  constexpr std::uint8_t kYellow = 14;
  const platform::Framebuffer viewed = ViewedPicture(c.sample);
  int differing = 0, inked = 0, prompt = 0, yellow = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const std::uint8_t on_screen = viewed.At(x / c.scale, y / c.scale);
      const std::uint8_t pixel = image->indices[static_cast<std::size_t>(y * image->width + x)];
      const bool in_prompt = on_screen == kYellow;
      prompt += in_prompt;
      yellow += pixel == kYellow;
      differing += pixel != (in_prompt ? 0 : on_screen);
      inked += on_screen != 0;
    }
  }
  EXPECT_GT(inked, 10000);  // a graph, not a blank screen
  EXPECT_GT(prompt, 50 * c.scale * c.scale) << "the screen's prompt";
  EXPECT_EQ(yellow, 0) << "the key prompt is in the image";
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Samples, GraphPng,
                         testing::Values(PngCase{"OneCurveAtScale1", "TEST1.DAT", 1},
                                         PngCase{"OneCurveAtScale2", "TEST1.DAT", 2},
                                         PngCase{"TwoCurvesAtScale1", "TEST2.DAT", 1},
                                         PngCase{"TwoCurvesAtScale2", "TEST2.DAT", 2}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The texts of the report's graph page: its title definitions and the
// estimates box values, as the PostScript report gives them.
std::vector<std::string> ReportPageTexts(const std::string& report) {
  // Definitions before the first /Ylabel are left out. A report without it makes substr throw,
  // which fails the test.
  const std::string page = report.substr(report.find("/Ylabel"));
  std::vector<std::string> texts;
  // The second group is the text between the parentheses: "/Title {(Oil)} def" yields "Oil". It
  // ends at the first closing parenthesis.
  const std::regex definition(R"(/(Xlabel|Title|Subtitle|\w+Val[12]) ?\{\(([^)]*)\)\} def)");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), definition);
       it != std::sregex_iterator(); ++it)
    texts.push_back((*it)[2].str());
  return texts;
}

TEST_F(GraphImage, SvgHoldsTheReportPageTextsAsTextElements) {
  for (const std::string sample : {"TEST1.DAT", "TEST2.DAT"}) {
    const ProgramResult report = RunDv927({"--print", sample, "--output", "-"});
    ASSERT_EQ(report.exit_code, 0) << report.err;
    const std::vector<std::string> expected = ReportPageTexts(report.out);
    ASSERT_GE(expected.size(), 3u + 9u) << sample;

    const fs::path svg = work_ / "graph.svg";
    const ProgramResult run = RunDv927({"--graph", svg.string(), sample});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // xmllint parses it whole and lists each <text> element's words.
    const auto texts = CommandOutput(
        "xmllint --xpath \"//*[local-name()='text']/text()\" '" + svg.string() + "'");
    ASSERT_TRUE(texts.has_value()) << "not well-formed XML: " << ReadAll(svg).substr(0, 300);
    const auto paths =
        CommandOutput("xmllint --xpath \"count(//*[local-name()='path'])\" '" + svg.string() + "'");
    ASSERT_TRUE(paths.has_value());
    EXPECT_GE(std::stoi(*paths), sample == "TEST1.DAT" ? 3 : 4) << "grid, frame and curves";
    std::string lines = "\n" + *texts + "\n";
    for (const std::string& text : expected)
      EXPECT_NE(lines.find(text), std::string::npos) << sample << ": no text \"" << text << "\"";
    EXPECT_NE(lines.find("\nESTIMATES\n"), std::string::npos);
    EXPECT_NE(lines.find("\nPROBABILITY OF MORE THAN\n"), std::string::npos);
    EXPECT_EQ(lines.find("Press any key"), std::string::npos) << "the screen's prompt";
  }
}

TEST_F(GraphImage, PdfIsOnePageGhostscriptRendersWithItsWordsAsText) {
  const fs::path pdf = work_ / "graph.pdf";
  const ProgramResult run = RunDv927({"--graph", pdf.string(), "TEST2.DAT"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string quoted = "'" + pdf.string() + "'";
  const auto pages = CommandOutput("gs -q -dNODISPLAY -dNOSAFER -dBATCH -c '(" + pdf.string() +
                                   ") (r) file runpdfbegin pdfpagecount = quit'");
  ASSERT_TRUE(pages.has_value());
  EXPECT_EQ(*pages, "1\n");
  const fs::path rendered = work_ / "page.png";
  ASSERT_TRUE(CommandOutput("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r50 -sOutputFile='" +
                            rendered.string() + "' " + quoted));
  EXPECT_GT(fs::file_size(rendered), 1000u);
  // Text, not outlines: Ghostscript reads the words back out of the page.
  const auto words =
      CommandOutput("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- " + quoted);
  ASSERT_TRUE(words.has_value());
  for (const char* text : {"Undiscovered resources, Eastern Shelf", "ESTIMATES", "28.526"})
    EXPECT_NE(words->find(text), std::string::npos) << text << " in:\n" << *words;
  EXPECT_EQ(words->find("Press any key"), std::string::npos) << "the screen's prompt";
}

// A page rendered in grey at 144 dpi (a pixel is half a point) and read
// back: where it is ink.
struct Ink {
  int width = 0, height = 0;
  std::vector<char> ink;
  bool At(int x, int y) const { return ink[static_cast<std::size_t>(y * width + x)] != 0; }
};

constexpr const char* kDpi = "144";

std::optional<Ink> ReadInk(const fs::path& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.string().c_str())) return std::nullopt;
  image.format = PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> grey(PNG_IMAGE_SIZE(image));
  const png_color white{255, 255, 255};
  if (!png_image_finish_read(&image, &white, grey.data(), 0, nullptr)) return std::nullopt;
  Ink out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  for (const std::uint8_t g : grey) out.ink.push_back(g < 128);
  return out;
}

// The report's graph page (its second page, portrait, drawn turned) as the
// landscape page it shows; with `words` false, every text left out.
std::optional<Ink> PrintedGraphPage(const fs::path& report, bool words) {
  const fs::path png = report.parent_path() / "printed.png";
  if (!CommandOutput(std::string("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r") + kDpi +
                     " -sPAPERSIZE=letter -dFIXEDMEDIA -dFirstPage=2 -dLastPage=2 -sOutputFile='" +
                     png.string() + "' " + (words ? "" : "-c '/show {pop} def' -f ") + "'" +
                     report.string() + "'"))
    return std::nullopt;
  const auto portrait = ReadInk(png);
  if (!portrait) return std::nullopt;
  Ink page{portrait->height, portrait->width, {}};
  page.ink.resize(portrait->ink.size());
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      page.ink[static_cast<std::size_t>(y * page.width + x)] = portrait->At(y, portrait->height - 1 - x);
  return page;
}

std::optional<Ink> RenderedImage(const fs::path& image) {
  const fs::path png = image.parent_path() / "rendered.png";
  const std::string command =
      image.extension() == ".pdf"
          ? std::string("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r") + kDpi +
                " -sOutputFile='" + png.string() + "' '" + image.string() + "'"
          : std::string("rsvg-convert -d ") + kDpi + " -p " + kDpi + " -b white -f png -o '" +
                png.string() + "' '" + image.string() + "'";
  if (!CommandOutput(command)) return std::nullopt;
  return ReadInk(png);
}

// The ink of either page with no ink of the other within `reach` pixels.
int InkApart(const Ink& a, const Ink& b, int reach) {
  const auto lonely = [reach](const Ink& from, const Ink& to) {
    int n = 0;
    for (int y = 0; y < from.height; ++y)
      for (int x = 0; x < from.width; ++x) {
        if (!from.At(x, y)) continue;
        bool near = false;
        for (int v = std::max(0, y - reach); v <= std::min(to.height - 1, y + reach) && !near; ++v)
          for (int u = std::max(0, x - reach); u <= std::min(to.width - 1, x + reach) && !near; ++u)
            near = to.At(u, v);
        n += !near;
      }
    return n;
  };
  return lonely(a, b) + lonely(b, a);
}

int InkCount(const Ink& page) { return static_cast<int>(std::count(page.ink.begin(), page.ink.end(), 1)); }

std::string WithoutTexts(std::string svg) {
  return std::regex_replace(svg, std::regex("<text[^>]*>[^<]*</text>"), "");
}

// The images are the printed graph page: every line, point and word where
// the page has it. Ghostscript draws the PDF as it draws the page, to the
// pixel; the SVG's lines too, but its words are set by another renderer's
// text engine, so they are held to 2 points. A title keeps its runs of
// blanks.
TEST_F(GraphImage, SvgAndPdfInkWhatThePrintedGraphPageInks) {
  std::string spaced = home_.Read("WORK/TEST2.DAT");
  spaced.replace(spaced.find("resources, "), 11, "resources,       ");
  spaced.replace(spaced.find("(curve 1) and"), 13, "(curve 1)      and");
  home_.Write("WORK/SPACED.DAT", spaced);
  for (const std::string sample : {"TEST1.DAT", "TEST2.DAT", "SPACED.DAT"}) {
    SCOPED_TRACE(sample);
    const fs::path report = work_ / "report.ps";
    ASSERT_EQ(RunDv927({"--print", sample, "--output", report.string()}).exit_code, 0);
    const auto printed = PrintedGraphPage(report, true);
    const auto printed_lines = PrintedGraphPage(report, false);
    ASSERT_TRUE(printed && printed_lines);
    ASSERT_GT(InkCount(*printed_lines), 10000);
    ASSERT_GT(InkCount(*printed), InkCount(*printed_lines) + 10000);

    const fs::path pdf = work_ / "graph.pdf", svg = work_ / "graph.svg";
    ASSERT_EQ(RunDv927({"--graph", pdf.string(), sample}).exit_code, 0);
    ASSERT_EQ(RunDv927({"--graph", svg.string(), sample}).exit_code, 0);
    const auto pdf_page = RenderedImage(pdf);
    ASSERT_TRUE(pdf_page.has_value());
    ASSERT_EQ(pdf_page->width, printed->width);
    ASSERT_EQ(pdf_page->height, printed->height);
    EXPECT_LE(InkApart(*printed, *pdf_page, 1), 20) << "the PDF";

    const auto svg_page = RenderedImage(svg);
    ASSERT_TRUE(svg_page.has_value()) << "rsvg-convert (librsvg2-bin) renders the SVG";
    ASSERT_EQ(svg_page->width, printed->width);
    ASSERT_EQ(svg_page->height, printed->height);
    EXPECT_LE(InkApart(*printed, *svg_page, 4), 300) << "the SVG";
    const fs::path lines = work_ / "lines.svg";
    std::ofstream(lines, std::ios::binary) << WithoutTexts(ReadAll(svg));
    const auto svg_lines = RenderedImage(lines);
    ASSERT_TRUE(svg_lines.has_value());
    EXPECT_LE(InkApart(*printed_lines, *svg_lines, 1), 20) << "the SVG's lines";
  }
}

// The message need only be part of standard error. Relative paths in args are looked up in the
// work folder.
struct RefusedCase {
  const char* name;
  std::vector<std::string> args;  // run in a folder with the samples and folder.png/
  int exit_code;
  const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class GraphRefused : public GraphImage, public testing::WithParamInterface<RefusedCase> {};

TEST_P(GraphRefused, SaysWhyOnOneLine) {
  const RefusedCase& c = GetParam();
  // Made for every case, though only AFolderInTheWay names it as its output.
  fs::create_directories(work_ / "folder.png");
  const ProgramResult run = RunDv927(c.args);
  EXPECT_EQ(run.exit_code, c.exit_code);
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  // The first line end must be the last character. Empty output would pass here as well, since
  // both sides become npos, so the message check before it is what demands some text.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(fs::exists(work_ / "g.gif") || fs::exists(work_ / "g.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, GraphRefused,
    testing::Values(
        RefusedCase{"OtherExtension", {"--graph", "g.gif", "TEST1.DAT"}, 2, "end in .png, .svg or .pdf"},
        RefusedCase{"ScaleZero", {"--graph", "g.png", "--scale", "0", "TEST1.DAT"}, 2, "--scale"},
        RefusedCase{"ScaleNotANumber", {"--graph", "g.png", "--scale", "2x", "TEST1.DAT"}, 2,
                    "--scale"},
        RefusedCase{"ScaleOfAVectorImage", {"--graph", "g.svg", "--scale", "2", "TEST1.DAT"}, 2,
                    "--scale goes with a .png"},
        RefusedCase{"NoDataFile", {"--graph", "g.png"}, 2, "needs a data file"},
        RefusedCase{"TwoDataFiles", {"--graph", "g.png", "TEST1.DAT", "TEST2.DAT"}, 2,
                    "--graph draws one data file"},
        RefusedCase{"MissingDataFile", {"--graph", "g.png", "NONE.DAT"}, 3, "NONE.DAT"},
        RefusedCase{"AFolderInTheWay", {"--graph", "folder.png", "TEST1.DAT"}, 4,
                    "folder.png: Is a directory"},
        RefusedCase{"NoSuchFolder", {"--graph", "none/g.pdf", "TEST1.DAT"}, 4,
                    "none/g.pdf: the folder none does not exist; make it (mkdir -p none)"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
