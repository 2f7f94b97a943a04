#pragma once

// A point in time as seconds (with fraction) since 2001-01-01 00:00:00 UTC, the encoding
// that stored documents use for dates. Kept as the number itself so a date survives a
// write and a read unchanged.

#include <compare>

#include <QDateTime>

namespace lumarok {

struct Instant {
    // Seconds between 1970-01-01 and 2001-01-01, both UTC.
    static constexpr double referenceDateUnixSeconds = 978307200.0;

    double secondsSinceReferenceDate = 0;

    static Instant fromDateTime(const QDateTime& dateTime)
    {
        return {static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0 - referenceDateUnixSeconds};
    }
    static Instant now() { return fromDateTime(QDateTime::currentDateTimeUtc()); }

    // To the millisecond, in the system's time zone.
    QDateTime toLocalDateTime() const
    {
        return QDateTime::fromMSecsSinceEpoch(
            static_cast<qint64>((secondsSinceReferenceDate + referenceDateUnixSeconds) * 1000.0));
    }

    auto operator<=>(const Instant&) const = default;
};

} // namespace lumarok
