#include "platform/host/hang_up_rescue.h"

#include <csignal>  // for sig_atomic_t
#include <utility>  // for move

namespace platform {
namespace {

// The handler reads only the flag; the rescue itself runs on the main loop.
volatile std::sig_atomic_t g_armed = 0;
Rescue& ArmedRescue() {
  static Rescue rescue;
  return rescue;
}

}  // namespace

HangUpRescue::HangUpRescue(Rescue rescue) {
  ArmedRescue() = std::move(rescue);
  g_armed = 1;
}

HangUpRescue::~HangUpRescue() {
  g_armed = 0;
  ArmedRescue() = nullptr;
}

bool RescueArmed() { return g_armed != 0; }

std::vector<std::string> RunRescue() {
  if (!g_armed || !ArmedRescue()) return {};
  g_armed = 0;
  Rescue rescue = std::move(ArmedRescue());
  ArmedRescue() = nullptr;
  return rescue();
}

}  // namespace platform
