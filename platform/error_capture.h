// What a library writes to standard error while it works, caught so that the
// program can say it in its own words (and name what it was reading) instead
// of the library's raw lines reaching the user.
//
// An ErrorCapture holds an unnamed temporary file; during(work) points file
// descriptor 2 at it for the time of the work only, and hands over what was
// written. When the temporary file cannot be made, nothing is caught and
// standard error stays as it was.
#pragma once

#include <string>

namespace qv::platform {

class ErrorCapture {
  public:
    ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;
    ~ErrorCapture();

    // Runs work with standard error caught; the text it wrote there.
    template <typename Work>
    std::string during(Work&& work) {
        const bool caught = begin();
        work();
        return caught ? end() : std::string();
    }

  private:
    bool begin();
    std::string end();

    int saved_ = -1;    // the standard error to give back
    int capture_ = -1;  // the temporary file
    long taken_ = 0;    // bytes of it handed over
};

}  // namespace qv::platform
