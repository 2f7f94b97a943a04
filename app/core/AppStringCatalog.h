#pragma once

// The string catalog: every user-visible text is a localisation key looked up here. The
// table (key -> language code -> text) is read once from "AppLocalizations.json" and is
// immutable afterwards, so lookups may run on any thread.

#include <map>
#include <string>
#include <variant>
#include <vector>

#include <QString>

namespace lumarok {

class AppStringCatalog {
public:
    using Table = std::map<std::string, std::map<std::string, std::string>>;
    // One argument of a catalog format string: %d (whole number), %f (with precision,
    // for example %.1f) or %@ (text).
    using FormatArgument = std::variant<long long, double, QString>;

    static constexpr const char* resourcePath = ":/resources/AppLocalizations.json";

    explicit AppStringCatalog(Table table);

    // The shared instance, loaded from the application's resources at the first use.
    static const AppStringCatalog& shared();

    // The text of a key for a locale identifier, through the shared instance; a key
    // without a usable text ends in the key itself.
    static QString localized(const QString& key, const QString& localeIdentifier);

    // The language code used for lookups: the platform's code of the locale, else the
    // first piece of the identifier split at "_", else at "-", else "en".
    static QString languageCode(const QString& localeIdentifier);

    // Reads the table from a file or resource path; every failure is logged and gives
    // an empty table.
    static Table loadTable(const QString& path = QString::fromLatin1(resourcePath));

    // Applies a catalog format string with the number conventions of a language code
    // ("de" writes a decimal comma), without grouping; "%'d" alone groups the thousands as
    // the language does ("4.000" in German, "4,000" in English), for the limits that the
    // limit lines name. Unknown or surplus placeholders stay as written.
    static QString format(const QString& format, const QString& languageCode,
                          const std::vector<FormatArgument>& arguments);

    // The text of a key for a locale identifier with the arguments formatted in, in the
    // number conventions of its language.
    static QString formatted(const QString& key, const QString& localeIdentifier,
                             const std::vector<FormatArgument>& arguments);

    // A whole percentage as the language writes it ("common.percent"): "54\u00a0%" in
    // German (a no-break space keeps the sign with its number), "54%" in English. Every
    // percentage of the overlay goes through here.
    static QString percentText(long long percent, const QString& localeIdentifier);

    QString text(const QString& key, const QString& localeIdentifier) const;
    const Table& table() const { return table_; }

private:
    Table table_;
};

} // namespace lumarok
