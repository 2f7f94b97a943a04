/*
 * Picks link candidates from a launch's arguments by form alone; whether one is a usable URL is
 * decided separately, by the strict check on a message.
 */
#include "app/platform/SingleInstanceChannel.h"

namespace lumarok {

std::optional<QUrl> SingleInstanceChannel::acceptedLink(const QString& message)
{
    if (message.isEmpty() || message.size() > maximumLinkLength)
        return std::nullopt;
    // Invisible format characters, such as text-direction marks, are refused as well as control
    // characters.
    for (const QChar c : message)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return std::nullopt;
    const QUrl url(message, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

QStringList SingleInstanceChannel::linkArguments(const QStringList& arguments)
{
    QStringList links;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("-WaitForPid")) {
            // Steps over the option's value, which has no dash and would pass as a link: "app
            // -WaitForPid 412 x:y" gives only "x:y".
            ++i;
            continue;
        }
        if (!argument.startsWith(QLatin1Char('-')))
            links.append(argument);
    }
    return links;
}

} // namespace lumarok
