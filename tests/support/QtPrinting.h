/*
 * Streams Qt strings, URLs, lists and sizes as text when GoogleTest prints them in a failed
 * assertion.
 */
#pragma once

// Readable GoogleTest output for Qt values.

#include <ostream>

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overloads must share the Qt types'
// namespace.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QUrl& url, std::ostream* out) { *out << '<' << url.toString().toStdString() << '>'; }
// Elements go unquoted: {"a", "b"} prints as [a, b], an empty list as [].
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(", ").toStdString() << ']';
}
inline void PrintTo(const QSizeF& size, std::ostream* out) { *out << size.width() << " x " << size.height(); }
QT_END_NAMESPACE
