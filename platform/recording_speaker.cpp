/*
 * Counts the recorded tones whose frequency equals the one asked for.
 */
#include <algorithm>  // for count

#include "platform/speaker.h"

namespace platform {

int RecordingSpeaker::Count(int frequency_hz) const {
  return static_cast<int>(std::count(tones_.begin(), tones_.end(), frequency_hz));
}

}  // namespace platform
