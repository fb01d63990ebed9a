#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Codes = std::vector<int>;

Codes Drain(KeyDecoder& decoder) {
  Codes codes;
  while (decoder.HasKey()) codes.push_back(decoder.TakeKey());
  return codes;
}

// Feeds the bytes in one read, then lets the ESC wait run out.
Codes Decode(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes);
  decoder.Timeout();
  return Drain(decoder);
}

constexpr int kU = kUnknownScanCode;

struct Case {
  const char* what;
  std::string bytes;
  Codes codes;
};

TEST(KeyDecoder, TerminalBytesBecomePcCodes) {
  const std::vector<Case> cases = {
      {"printable and control as themselves", "aZ~\x03\x07\x19\x1a\x11\x13", {'a', 'Z', '~', 3, 7, 25, 26, 17, 19}},
      {"BackSpace 127 and CTRL-H", "\x7f\x08", {8, 8}},
      {"RETURN as CR or one CR LF; a lone LF is CTRL-J", "\r\n\r\n\n", {13, 13, 10}},
      {"TAB", "\t", {9}},
      {"CTRL-@ is not a bare extended prefix", std::string(1, '\0'), {0, 3}},
      {"xterm arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {0, 72, 0, 80, 0, 77, 0, 75}},
      {"application cursor mode", "\x1bOA\x1bOD\x1bOH\x1bOF", {0, 72, 0, 75, 0, 71, 0, 79}},
      {"xterm Home End", "\x1b[H\x1b[F", {0, 71, 0, 79}},
      {"VT220/tmux Home Ins Del End PgUp PgDn", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
       {0, 71, 0, 82, 0, 83, 0, 79, 0, 73, 0, 81}},
      {"rxvt Home End", "\x1b[7~\x1b[8~", {0, 71, 0, 79}},
      {"shift-TAB", "\x1b[Z", {0, 15}},
      {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {0, 59, 0, 60, 0, 61, 0, 62}},
      {"F1-F5 VT220", "\x1b[11~\x1b[15~", {0, 59, 0, 63}},
      {"F6-F12", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {0, 64, 0, 65, 0, 66, 0, 67, 0, 68, 0, 133, 0, 134}},
      {"Linux console F1 F5", "\x1b[[A\x1b[[E", {0, 59, 0, 63}},
      {"modifiers: CTRL-Right, shift-Up, ALT-Left", "\x1b[1;5C\x1b[1;2A\x1b[1;3D",
       {0, 116, 0, 72, 0, 155}},
      {"modifiers: CTRL-Del, shift-F1, CTRL-F12", "\x1b[3;5~\x1b[1;2P\x1b[24;5~",
       {0, 147, 0, 84, 0, 138}},
      {"SS3 modifier form", "\x1bO5P", {0, 94}},
      {"keypad application mode", "\x1bOM\x1bOp\x1bOk", {13, '0', '+'}},
      {"lone ESC after the wait", "\x1b", {27}},
      {"ALT+letter is one extended key, never ESC and the letter", "\x1bq\x1bX\x1b" "e\x1bm",
       {0, 16, 0, 45, 0, 18, 0, 50}},
      {"ALT+ the alphabet's ends, either case (ESC Z is ALT-shift-Z)", "\x1b" "A\x1bZ\x1b" "a\x1bz",
       {0, 30, 0, 44, 0, 30, 0, 44}},
      {"meta as ALT (9), meta-shift as ALT (10), CTRL before meta (13)", "\x1b[1;9C\x1b[1;10A\x1b[1;13D",
       {0, 157, 0, 152, 0, 115}},
      {"ALT+digit; ALT with a key the PC gives no code is one refused key", "\x1b" "1\x1b!\x1b\r\x1b\x7f",
       {0, 120, 0, kU, 0, kU, 0, kU}},
      {"ALT with a UTF-8 character is one key", "\x1b\xc3\xa9x", {0, kU, 'x'}},
      {"two ESCs", "\x1b\x1b", {27, 27}},
      {"tmux: a late ESC and an arrow in one read", "\x1b\x1b[A", {27, 0, 72}},
      {"tmux: a late ESC and Home in one read", "\x1b\x1b[1~", {27, 0, 71}},
      {"ALT+P and ALT+] are keys when no reply is awaited", "\x1bPq\x1b]", {0, 25, 'q', 0, 27}},
      {"ALT+[ cut off", "\x1b[", {0, 26}},
      {"ALT+O cut off", "\x1bO", {0, 24}},
      {"unknown CSI is one refused key", "\x1b[99~\x1b[E\x1b[300~x", {0, kU, 0, kU, 0, kU, 'x'}},
      {"unknown SS3", "\x1bOz", {0, kU}},
      {"cut-off sequence is one refused key", "\x1b[1;5", {0, kU}},
      {"control byte inside CSI ends it", "\x1b[1\x03", {0, kU, 3}},
      {"UTF-8 with a PC code", "\xc3\xa9", {130}},
      {"UTF-8 without one is one refused key", "\xe2\x82\xac", {0, kU}},
      {"a control glyph never types its control code", "\xe2\x98\xba", {0, kU}},
      {"bytes that are not UTF-8 as themselves", "\x82\xc3(", {0x82, 0xc3, '('}},
      {"DA1 reply kept out of the keys", "a\x1b[?63;1;4cb", {'a', 'b'}},
      {"late kitty reply kept out of the keys", "\x1b_Gi=31;OK\x1b\\z", {'z'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.codes) << c.what;
}

TEST(KeyDecoder, EscWaitsForTheRestOfASequence) {
  KeyDecoder decoder;
  decoder.Feed("\x1b");
  EXPECT_FALSE(decoder.HasKey());
  EXPECT_TRUE(decoder.Holding());
  decoder.Feed("[");
  decoder.Feed("1;5");
  EXPECT_FALSE(decoder.HasKey());
  decoder.Feed("Cq");
  EXPECT_EQ(Drain(decoder), (Codes{0, 116, 'q'}));
  EXPECT_FALSE(decoder.Holding());

  // ALT+Q sent as ESC and Q in two reads within the wait: still one key.
  decoder.Feed("\x1b");
  decoder.Feed("Q");
  EXPECT_EQ(Drain(decoder), (Codes{0, 16}));

  // A pasted CR LF line end split between two reads is one RETURN.
  decoder.Feed("ab\r");
  decoder.Feed("\ncd\r");
  decoder.Feed("\n");
  EXPECT_EQ(Drain(decoder), (Codes{'a', 'b', 13, 'c', 'd', 13}));

  // A UTF-8 character split over two reads.
  decoder.Feed("\xc3");
  EXPECT_FALSE(decoder.HasKey());
  decoder.Feed("\xa9");
  EXPECT_EQ(Drain(decoder), (Codes{130}));
}

TEST(KeyDecoder, ASequenceTooLongForAnyKeyIsOneUnknownKeyHoweverTheReadsCutIt) {
  const std::string csi = "\x1b[9" + std::string(70, ';') + "/-/5~";
  const std::string ss3 = "\x1bO" + std::string(80, '1') + "P";
  for (const std::string& sequence : {csi, ss3}) {
    const std::string bytes = "a" + sequence + "b";
    EXPECT_EQ(Decode(bytes), (Codes{'a', 0, kU, 'b'})) << bytes;
    for (std::size_t piece : {1u, 5u, 63u}) {
      KeyDecoder decoder;
      Codes codes;
      for (std::size_t at = 0; at < bytes.size(); at += piece) {
        decoder.Feed(std::string_view(bytes).substr(at, piece));
        const Codes part = Drain(decoder);
        codes.insert(codes.end(), part.begin(), part.end());
      }
      EXPECT_EQ(codes, (Codes{'a', 0, kU, 'b'})) << "pieces of " << piece << ": " << bytes;
    }
  }
}

TEST(KeyDecoder, AFloodBeyondTheQueueIsDroppedWithOneNoticeUntilItEnds) {
  constexpr std::size_t kMax = KeyDecoder::kMaxQueuedCodes;
  KeyDecoder decoder;
  decoder.Feed(std::string(kMax - 1, 'a'));
  EXPECT_FALSE(decoder.TakeDropNotice());
  // An extended key that no longer fits whole is dropped whole.
  decoder.Feed("\x1b[A");
  EXPECT_EQ(decoder.QueuedKeys(), kMax - 1);
  EXPECT_TRUE(decoder.Dropping());
  EXPECT_TRUE(decoder.TakeDropNotice());
  // Room made while the flood goes on is not filled by its rest.
  for (int i = 0; i < 10; ++i) decoder.TakeKey();
  decoder.Feed(std::string(kMax, 'b'));
  EXPECT_FALSE(decoder.TakeDropNotice()) << "one notice for the whole flood";
  EXPECT_EQ(decoder.QueuedKeys(), kMax - 11);
  decoder.EndFlood();
  decoder.Feed("\x1b[A");
  EXPECT_EQ(decoder.QueuedKeys(), kMax - 9);
  Codes tail;
  while (decoder.HasKey()) {
    const int code = decoder.TakeKey();
    if (code != 'a') tail.push_back(code);
  }
  EXPECT_EQ(tail, (Codes{0, 72}));
}

constexpr int kStart = kPasteStart, kEnd = kPasteEnd;

// Text the terminal marks as pasted comes between the two markers, however
// the reads cut it; a start inside a paste or an end outside one marks
// nothing, and the text in between decodes as typed (CR LF one RETURN).
TEST(KeyDecoder, APasteComesBetweenItsMarkers) {
  const std::vector<Case> cases = {
      {"a paste", "x\x1b[200~Hi\x1b[201~y", {'x', kStart, 'H', 'i', kEnd, 'y'}},
      {"lines of a paste", "\x1b[200~a\r\nb\x1b[201~", {kStart, 'a', 13, 'b', kEnd}},
      {"keys in a paste", "\x1b[200~\x1b[A\x1b[201~", {kStart, 0, 72, kEnd}},
      {"an empty paste", "\x1b[200~\x1b[201~", {kStart, kEnd}},
      {"a start inside a paste", "\x1b[200~a\x1b[200~b\x1b[201~", {kStart, 'a', 'b', kEnd}},
      {"an end outside a paste", "a\x1b[201~b", {'a', 'b'}},
      {"other tilde keys stay keys", "\x1b[20~\x1b[2;5~", {0, 67, 0, 146}},
      {"a marker with a modifier is no marker", "\x1b[200;2~", {0, kU}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.codes) << c.what;
    for (std::size_t piece : {1u, 3u}) {
      KeyDecoder decoder;
      Codes codes;
      for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
        decoder.Feed(std::string_view(c.bytes).substr(at, piece));
        const Codes part = Drain(decoder);
        codes.insert(codes.end(), part.begin(), part.end());
      }
      decoder.Timeout();
      const Codes rest = Drain(decoder);
      codes.insert(codes.end(), rest.begin(), rest.end());
      EXPECT_EQ(codes, c.codes) << c.what << " in pieces of " << piece;
    }
  }
}

// A paste larger than the queue loses its text to the flood, never its end:
// the reader always learns that the paste is over.
TEST(KeyDecoder, APasteFloodKeepsItsEnd) {
  constexpr std::size_t kMax = KeyDecoder::kMaxQueuedCodes;
  KeyDecoder decoder;
  decoder.Feed("\x1b[200~" + std::string(kMax + 10, 'a') + "\x1b[201~");
  EXPECT_TRUE(decoder.TakeDropNotice());
  ASSERT_EQ(decoder.QueuedKeys(), kMax + 1);
  EXPECT_EQ(decoder.TakeKey(), kStart);
  std::size_t text = 0;
  while (decoder.QueuedKeys() > 1) text += decoder.TakeKey() == 'a';
  EXPECT_EQ(text, kMax - 1);
  EXPECT_EQ(decoder.TakeKey(), kEnd);
  // Pastes that come whole while the flood goes on leave nothing behind.
  decoder.Feed(std::string(kMax, 'b'));
  const std::size_t queued = decoder.QueuedKeys();
  for (int i = 0; i < 1000; ++i) decoder.Feed("\x1b[200~pasted\x1b[201~");
  EXPECT_EQ(decoder.QueuedKeys(), queued);
}

TEST(KeyDecoder, RepliesToAQueryAreCollectedApartFromTheKeys) {
  KeyDecoder decoder;
  decoder.ExpectReply(true);
  // Keys typed while the reply comes in stay queued, in order.
  decoder.Feed("x\x1b_Gi=1;OK\x1b");
  EXPECT_EQ(decoder.Replies(), "");
  decoder.Feed("\\y\x1bP>|xterm(379)\x1b\\\x1b[12;40R\x1b]11;rgb:0/0/0\x07");
  EXPECT_EQ(decoder.TakeReplies(),
            "\x1b_Gi=1;OK\x1b\\\x1bP>|xterm(379)\x1b\\\x1b[12;40R\x1b]11;rgb:0/0/0\x07");
  EXPECT_EQ(Drain(decoder), (Codes{'x', 'y'}));
  EXPECT_EQ(decoder.Replies(), "");

  // A reply that never ends holds no keys once the wait runs out.
  decoder.Feed("\x1b_Gi=2;OK");
  decoder.Timeout();
  EXPECT_FALSE(decoder.Holding());
  EXPECT_FALSE(decoder.HasKey());

  // The window and cell sizes in pixels (CSI 14 t, CSI 16 t) are answers
  // too, even when they come after the wait has given up on them.
  decoder.Feed("\x1b[4;400;640t");
  decoder.ExpectReply(false);
  decoder.Feed("\x1b[6;16;8tz");
  EXPECT_EQ(decoder.TakeReplies(), "\x1b[4;400;640t\x1b[6;16;8t");
  EXPECT_EQ(Drain(decoder), (Codes{'z'}));

  // Without a query out, CSI 1;2R is shift-F3.
  decoder.Feed("\x1b[1;2R");
  EXPECT_EQ(Drain(decoder), (Codes{0, 86}));
}

}  // namespace
}  // namespace platform
