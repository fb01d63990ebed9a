/*
 * Sleeps the calling thread and reads the wall clock as local date and time, down to hundredths of
 * a second.
 */
#include "platform/host/host_clock.h"

#include <chrono>  // for milliseconds
#include <ctime>   // for clock_gettime, localtime_r
#include <thread>  // for sleep_for

namespace platform {

void HostClock::Delay(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DateTime HostClock::Now() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  // tm counts years from 1900 and months from 0; 987,654,321 nanoseconds divided by 10,000,000
  // give 98 hundredths.
  return DateTime{local.tm_year + 1900,
                  local.tm_mon + 1,
                  local.tm_mday,
                  local.tm_hour,
                  local.tm_min,
                  local.tm_sec,
                  static_cast<int>(now.tv_nsec / 10000000)};
}

}  // namespace platform
