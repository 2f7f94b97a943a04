#pragma once

// An error of the screen-capture stream, with the stream's error code.

#include <stdexcept>
#include <string>

namespace lumarok {

class ScreenCaptureStreamError : public std::runtime_error {
public:
    static constexpr int userDeclined = -3801;
    static constexpr int failedToStart = -3802;
    static constexpr int missingEntitlements = -3803;

    ScreenCaptureStreamError(int code, const std::string& description)
        : std::runtime_error(description)
        , code_(code)
    {
    }

    int code() const { return code_; }

private:
    int code_;
};

} // namespace lumarok
