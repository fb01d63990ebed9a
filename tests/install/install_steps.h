// What rows 13 to 22 show after an installation from drive A to drive C.
#pragma once

#include <string>  // for string
#include <vector>  // for vector

namespace install_fixture {

inline const std::vector<std::string>& InstallStepsAToC() {
  static const std::vector<std::string> steps = {
      "Creating C:\\DORVAK directory",
      "Making batch file C:\\DORVAK.BAT",
      "Copying files ...",
      "   A:DV927.EXE  =>  C:\\DORVAK\\DV927.EXE",
      "   A:TEST1.DAT  =>  C:\\DORVAK\\TEST1.DAT",
      "   A:TEST2.DAT  =>  C:\\DORVAK\\TEST2.DAT",
      "   A:DORVAK.DOC  =>  C:\\DORVAK\\DORVAK.DOC",
      "   A:-READ.ME  =>  C:\\DORVAK\\-READ.ME",
      "",
      "DORVAK installation is complete.  Press any key ..."};
  return steps;
}

}  // namespace install_fixture
