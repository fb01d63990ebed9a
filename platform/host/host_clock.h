// The host's clock without a terminal: the date and time of day, and a
// plain sleep. The command line's batch report reads its headline from it.
#pragma once

#include "platform/speaker.h"

namespace platform {

class HostClock : public Clock {
 public:
  void Delay(int milliseconds) override;
  DateTime Now() override;
};

}  // namespace platform
