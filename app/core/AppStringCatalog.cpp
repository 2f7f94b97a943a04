/*
 * Turns a key and a locale identifier into display text from a table read out of a JSON resource,
 * and fills in arguments by the language's number conventions. Lookups by key go to one shared
 * instance, built at the first use; they reduce the locale to a language code, fall back to "en"
 * and then to the key. Formatting takes the text found and the same language code and replaces the
 * placeholders from left to right. Failures show in the result: an unreadable table leaves keys as
 * texts, and a placeholder that cannot be filled stays as written.
 */
#include "app/core/AppStringCatalog.h"

#include <vector>

#include <QFile>
#include <QLocale>
#include <QStringList>

#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Log.h"
#include "app/core/AppPreferences.h"

namespace lumarok {

namespace {

auto catalogLog()
{
    return vedaziv::log::logger("quillmore.Lumarok", "AppStringCatalog");
}

// Empty pieces are skipped, so "_de" split at "_" gives "de"; a text without the separator comes
// back whole, and an empty one gives an empty string.
QString firstPiece(const QString& text, QChar separator)
{
    const QStringList pieces = text.split(separator, Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.first();
}

} // namespace

AppStringCatalog::AppStringCatalog(Table table)
    : table_(std::move(table))
{
}

const AppStringCatalog& AppStringCatalog::shared()
{
    // The language runs this initialiser once, even when threads race to the first call. A failed
    // load is kept too: the table stays empty and is not read again.
    static const AppStringCatalog instance(loadTable());
    return instance;
}

QString AppStringCatalog::localized(const QString& key, const QString& localeIdentifier)
{
    return shared().text(key, localeIdentifier);
}

QString AppStringCatalog::formatted(const QString& key, const QString& localeIdentifier,
                                    const std::vector<FormatArgument>& arguments)
{
    // Numbers follow the requested language even when the text fell back to English, because the
    // code comes from the locale and not from the text found.
    return format(localized(key, localeIdentifier), languageCode(localeIdentifier), arguments);
}

QString AppStringCatalog::percentText(long long percent, const QString& localeIdentifier)
{
    return formatted(QStringLiteral("common.percent"), localeIdentifier, {percent});
}

QString AppStringCatalog::languageCode(const QString& localeIdentifier)
{
    QString code = platformLanguageCode(localeIdentifier);
    if (code.isEmpty())
        code = firstPiece(localeIdentifier, QLatin1Char('_'));
    if (code.isEmpty())
        code = firstPiece(localeIdentifier, QLatin1Char('-'));
    return code.isEmpty() ? QStringLiteral("en") : code;
}

AppStringCatalog::Table AppStringCatalog::loadTable(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        catalogLog()->error("AppLocalizations.json nicht im Bundle gefunden");
        return {};
    }
    try {
        // Thrown so that a failed open ends in the same handler as a parse or decode error; only a
        // missing file is logged apart, above.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const QByteArray bytes = file.readAll();
        // The view points into bytes, which must live until decoding is done; the table then owns
        // its strings.
        Table table = vedaziv::json::decode<Table>(vedaziv::json::parse(std::string_view(bytes.constData(), bytes.size())));
        catalogLog()->info("Stringkatalog geladen ({} Keys)", table.size());
        return table;
    } catch (const std::exception& error) {
        catalogLog()->error("Stringkatalog laden fehlgeschlagen: {}", error.what());
        return {};
    }
}

QString AppStringCatalog::text(const QString& key, const QString& localeIdentifier) const
{
    const auto entry = table_.find(key.toStdString());
    if (entry != table_.end() && !entry->second.empty()) {
        const auto& texts = entry->second;
        auto text = texts.find(languageCode(localeIdentifier).toStdString());
        if (text == texts.end())
            text = texts.find("en");
        if (text != texts.end())
            return QString::fromStdString(text->second);
    }
    // No bundle strings table stands behind the catalog: the key itself is shown.
    return key;
}

QString AppStringCatalog::format(const QString& format, const QString& languageCode,
                                 const std::vector<FormatArgument>& args)
{
    QLocale locale(languageCode);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // A limit a line names ("%'d"): grouped as the language groups thousands.
    const QLocale groupingLocale(languageCode);

    QString out;
    std::size_t nextArgument = 0;
    const qsizetype length = format.size();
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 >= length) {
            out += c;
            continue;
        }
        // %[n$][.precision][h|l|ll|q|z]conversion
        qsizetype j = i + 1;
        if (format.at(j) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = j;
            continue;
        }
        // The running index moves on only after a placeholder without a position is filled, so
        // "%2$@ %@" writes the second argument and then the first.
        std::size_t index = nextArgument;
        bool positional = false;
        qsizetype k = j;
        while (k < length && format.at(k).isDigit())
            ++k;
        // Digits count as a position only when "$" follows. In "%5d" j stays on the 5, which is no
        // conversion, so the placeholder is left as written.
        if (k > j && k < length && format.at(k) == QLatin1Char('$')) {
            // Positions count from 1. "%0$d" wraps round to the largest value, fails the range
            // check below and stays as written.
            index = format.mid(j, k - j).toULongLong() - 1;
            positional = true;
            j = k + 1;
        }
        const bool grouped = j < length && format.at(j) == QLatin1Char('\'');
        if (grouped)
            ++j;
        int precision = -1;
        if (j < length && format.at(j) == QLatin1Char('.')) {
            qsizetype p = j + 1;
            while (p < length && format.at(p).isDigit())
                ++p;
            precision = format.mid(j + 1, p - j - 1).toInt();
            j = p;
        }
        // Length modifiers are skipped because the argument's own type already tells its width.
        while (j < length && QStringLiteral("hlqz").contains(format.at(j)))
            ++j;
        // The text ended inside the placeholder, or no argument is left. Only the "%" is written
        // and i stays put, so the loop copies the rest as plain text.
        if (j >= length || index >= args.size()) {
            out += c;
            continue;
        }
        const QChar conversion = format.at(j);
        const FormatArgument& argument = args[index];
        QString piece;
        if (conversion == QLatin1Char('d') || conversion == QLatin1Char('i') || conversion == QLatin1Char('u')) {
            const QLocale& numbers = grouped ? groupingLocale : locale;
            if (const auto* whole = std::get_if<long long>(&argument))
                piece = numbers.toString(*whole);
            else if (const auto* real = std::get_if<double>(&argument))
                piece = numbers.toString(static_cast<long long>(*real));
        } else if (conversion == QLatin1Char('f')) {
            // Without a precision six decimals are written, as printf does; "%.1f" with 2.5 gives
            // "2,5" in German.
            const int digits = precision < 0 ? 6 : precision;
            if (const auto* real = std::get_if<double>(&argument))
                piece = locale.toString(*real, 'f', digits);
            else if (const auto* whole = std::get_if<long long>(&argument))
                piece = locale.toString(static_cast<double>(*whole), 'f', digits);
        } else if (conversion == QLatin1Char('@') || conversion == QLatin1Char('s')) {
            if (const auto* text = std::get_if<QString>(&argument))
                piece = *text;
            else if (const auto* whole = std::get_if<long long>(&argument))
                piece = locale.toString(*whole);
            else
                piece = locale.toString(std::get<double>(argument));
        }
        // Still null when the conversion is unknown or does not suit the argument, such as "%d"
        // with a text. The test is for null, not empty, so an empty but non-null text replaces its
        // placeholder with nothing.
        if (piece.isNull()) {
            out += c;
            continue;
        }
        out += piece;
        if (!positional)
            ++nextArgument;
        i = j;
    }
    return out;
}

} // namespace lumarok
