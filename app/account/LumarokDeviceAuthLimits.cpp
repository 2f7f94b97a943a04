/*
 * Keeps the bounds and their text keys in one table, read both by the checks that throw and by the
 * error's text, so the number a user sees is the number that was tested.
 */
#include "app/account/LumarokDeviceAuthLimits.h"

#include "app/core/LimitTable.h"
#include "app/core/UserPerceivedText.h"

namespace lumarok {

namespace {

using Kind = LumarokDeviceAuthLimitError::Kind;

// Each Kind has its row here; a new Kind needs one too, as the checks and the error look it up.
constexpr LimitRow<Kind> rows[] = {
    {Kind::userCode, "settings.account.lumarok.limit.user_code", LumarokDeviceAuthLimits::userCode},
    {Kind::verificationAddress, "settings.account.lumarok.limit.verification_address",
     LumarokDeviceAuthLimits::verificationAddress},
};

const LimitRow<Kind>& rowOf(Kind kind)
{
    return limitRowOf(rows, kind);
}

} // namespace

QString LumarokDeviceAuthLimitError::localizationKey() const
{
    return QString::fromLatin1(rowOf(kind_).key);
}

std::vector<AppStringCatalog::FormatArgument> LumarokDeviceAuthLimitError::arguments() const
{
    return {static_cast<long long>(rowOf(kind_).bound)};
}

void checkDeviceUserCode(std::string_view userCode)
{
    // A code of exactly 32 characters passes; one of 33 is refused.
    if (longerThanUserPerceivedCharacters(userCode, rowOf(Kind::userCode).bound))
        throw LumarokDeviceAuthLimitError(Kind::userCode);
}

void checkVerificationAddressAsSent(std::string_view sent)
{
    if (longerThanUserPerceivedCharacters(sent, rowOf(Kind::verificationAddress).bound))
        throw LumarokDeviceAuthLimitError(Kind::verificationAddress);
}

void checkVerificationAddressAsShown(std::size_t shownLength)
{
    // Here a plain length is enough, because the shown form is percent-encoded: 512 passes, 513
    // throws.
    if (shownLength > rowOf(Kind::verificationAddress).bound)
        throw LumarokDeviceAuthLimitError(Kind::verificationAddress);
}

} // namespace lumarok
