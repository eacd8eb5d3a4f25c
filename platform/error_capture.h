// What a library writes to standard error while it works, caught so that the
// program can say it in its own words (and name what it was reading) instead
// of the library's raw lines reaching the user.
//
// While an ErrorCapture lives, file descriptor 2 points at an unnamed
// temporary file; take() hands over what was written since the last call.
// When the temporary file cannot be made, nothing is caught and standard
// error stays as it was.
#pragma once

#include <string>

namespace qv::platform {

class ErrorCapture {
  public:
    ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;
    ~ErrorCapture();

    // The text written to standard error since the last take.
    std::string take();

  private:
    int saved_ = -1;    // the standard error to give back
    int capture_ = -1;  // the temporary file
    long taken_ = 0;    // bytes of it handed over
};

}  // namespace qv::platform
