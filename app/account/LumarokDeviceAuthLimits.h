#pragma once

// How much the backend's answer to a device sign-in may hold of the texts the account
// page shows: the one table of the device authorisation answer (AuthorizationSession).
// The device code and the token are never shown and are sent back as they came.
//
// | What                          | Bound                            | One over                       |
// |-------------------------------|----------------------------------|--------------------------------|
// | the user code                 | 32 user-perceived characters     | refused, "…limit.user_code"    |
// | the verification address      | 512 characters as shown (ASCII)  | refused, "…limit.verification_address" |
// | an error string of the poll   | 64 user-perceived characters     | cut to 64 in its line          |
//
// The user code is read off the page and typed on another device, so a code cut for
// showing would be useless: an answer past the bound is refused whole and the sign-in
// ends with a line that names the bound. The address is opened (or copied) whole, so the
// same holds for it; it is counted as the page shows it (percent-encoded, so one byte a
// character) and, before it is read as an address, as the backend sent it (characters and
// their ceiling of bytes, UserPerceivedText.h). An error string the backend does not
// define only names the cause in the network error's line, so it is cut.

#include <cstddef>
#include <string_view>

#include "app/core/LumarokLocalizedError.h"

namespace lumarok {

struct LumarokDeviceAuthLimits {
    LumarokDeviceAuthLimits() = delete;

    // Codes are eight or nine characters ("WXYZ-1234"); a code past 32 no one types.
    static constexpr std::size_t userCode = 32;
    // A sign-in page with its code in the query: some dozens of characters.
    static constexpr std::size_t verificationAddress = 512;
    // The backend's own error strings are single words ("authorization_pending").
    static constexpr std::size_t errorDetail = 64;
};

// An answer of the backend past a bound of the table: its line names the bound
// ("settings.account.lumarok.limit.<kind>" with the bound as its argument).
class LumarokDeviceAuthLimitError final : public LumarokLocalizedError {
public:
    enum class Kind { userCode, verificationAddress };

    explicit LumarokDeviceAuthLimitError(Kind kind) : kind_(kind) {}

    Kind kind() const { return kind_; }
    QString localizationKey() const override;
    std::vector<AppStringCatalog::FormatArgument> arguments() const override;

    friend bool operator==(const LumarokDeviceAuthLimitError& a, const LumarokDeviceAuthLimitError& b)
    {
        return a.kind_ == b.kind_;
    }

private:
    Kind kind_;
};

// Throws LumarokDeviceAuthLimitError userCode for a code past its bound or its ceiling;
// looks at no more of it than those.
void checkDeviceUserCode(std::string_view userCode);

// Throws LumarokDeviceAuthLimitError verificationAddress for an address past its bound,
// as the backend sent it (`sent`, characters and ceiling) or as it is shown (`shown`).
void checkVerificationAddressAsSent(std::string_view sent);
void checkVerificationAddressAsShown(std::size_t shownLength);

} // namespace lumarok
