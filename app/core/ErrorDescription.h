#pragma once
// The text of a captured error, for logs and error states.
#include <exception>
#include <string>

namespace lumarok {

inline std::string describeError(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "Unbekannter Fehler";
    }
}

} // namespace lumarok
