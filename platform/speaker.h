// The PC speaker and the clock: a tone, silence, a delay, and the date and
// time of day.
#pragma once

#include <vector>  // for vector

namespace platform {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Sound(int frequency_hz) = 0;
  virtual void NoSound() = 0;
};

struct DateTime {
  int year = 0, month = 0, day = 0;                    // month 1..12
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Delay(int milliseconds) = 0;
  virtual DateTime Now() = 0;
};

// A speaker that only remembers what it was asked to sound; tests count the
// beeps with it.
class RecordingSpeaker : public Speaker {
 public:
  void Sound(int frequency_hz) override { tones_.push_back(frequency_hz); }
  void NoSound() override {}
  int Count(int frequency_hz) const;
  int Beeps() const { return Count(100); }
  void Reset() { tones_.clear(); }

 private:
  std::vector<int> tones_;
};

// A clock that stands still and does not wait.
class FixedClock : public Clock {
 public:
  explicit FixedClock(DateTime now = {1992, 12, 21, 14, 5, 7, 0}) : now_(now) {}
  void Delay(int milliseconds) override { waited_ms_ += milliseconds; }
  DateTime Now() override { return now_; }
  void Set(DateTime now) { now_ = now; }
  long WaitedMilliseconds() const { return waited_ms_; }

 private:
  DateTime now_;
  long waited_ms_ = 0;
};

}  // namespace platform
