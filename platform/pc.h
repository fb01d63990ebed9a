// Everything of the machine that the program's parts use, handed to them as
// one record: the console, keyboard, speaker and clock, environment, DOS
// files and devices, and the graphics adapter. The real program wires it to
// the user's terminal and the host; tests wire it to in-memory parts.
#pragma once

namespace platform {

class Console;
class Keyboard;
class Speaker;
class Clock;
class Environment;
class DosFileSystem;
class GraphicsDevice;

struct Pc {
  Console& console;
  Keyboard& keyboard;
  Speaker& speaker;
  Clock& clock;
  Environment& environment;
  DosFileSystem& files;
  GraphicsDevice& graphics;
};

}  // namespace platform
