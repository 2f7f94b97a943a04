#include "app/core/UserDefaults.h"

#include <algorithm>
#include <cerrno>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "VedaZiv/Support/Log.h"

namespace lumarok {

namespace {

auto logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "UserDefaults");
}

bool isApplicationKey(const QString& key)
{
    return key.startsWith(QLatin1String("lumarok"), Qt::CaseInsensitive);
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

void appendHex(QByteArray& out, unsigned value, int digits)
{
    out.append(QByteArray::number(value, 16).rightJustified(digits, '0'));
}

// A key as QSettings reads it in the "[General]" section: letters, digits, "_", "-" and
// "." stand as they are, every other character is "%XX" (or "%UXXXX" beyond Latin-1).
void appendKey(QByteArray& out, const QString& key)
{
    for (const QChar c : key) {
        const char16_t unit = c.unicode();
        if ((unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') || (unit >= '0' && unit <= '9') || unit == '_'
            || unit == '-' || unit == '.') {
            out.append(static_cast<char>(unit));
        } else if (unit <= 0xff) {
            out.append('%');
            appendHex(out, unit, 2);
        } else {
            out.append("%U");
            appendHex(out, unit, 4);
        }
    }
}

// A byte array value: "@ByteArray(...)" in quotes. Printable ASCII stands as it is but
// for the quote and the backslash; every other byte is "\xHH". QSettings reads the hex
// digits after "\x" as far as they go, so a hex digit right after such an escape is
// escaped as well.
void appendValue(QByteArray& out, const QByteArray& value)
{
    out.append("\"@ByteArray(");
    bool afterHexEscape = false;
    for (const char byte : value) {
        const auto b = static_cast<unsigned char>(byte);
        if (byte == '"' || byte == '\\') {
            out.append('\\').append(byte);
            afterHexEscape = false;
        } else if (b < 0x20 || b > 0x7e || (afterHexEscape && isHexDigit(byte))) {
            out.append("\\x");
            appendHex(out, b, 2);
            afterHexEscape = true;
        } else {
            out.append(byte);
            afterHexEscape = false;
        }
    }
    out.append(")\"");
}

} // namespace

UserDefaultsWriteError::UserDefaultsWriteError(std::error_code code, const QString& fileName)
    : std::system_error(code, "Einstellungen nicht gespeichert in " + fileName.toStdString())
{
}

namespace {

// One entry's line of the "[General]" section.
QByteArray iniLine(const QString& key, const QByteArray& value)
{
    QByteArray line;
    line.reserve(key.size() + value.size() + value.size() / 8 + 20);
    appendKey(line, key);
    line.append('=');
    appendValue(line, value);
    line.append('\n');
    return line;
}

} // namespace

QByteArray UserDefaults::text() const
{
    if (entries_.empty())
        return {};
    // An entry's line is made again only when its value changed (a large TFT library
    // costs its escaping once, not at every change of another entry).
    std::erase_if(lines_, [this](const auto& line) { return !entries_.contains(line.first); });
    qsizetype size = 10;
    for (const auto& [key, value] : entries_) {
        auto& [encoded, line] = lines_[key];
        if (line.isEmpty() || !(encoded.isSharedWith(value) || encoded == value)) {
            encoded = value;
            line = iniLine(key, value);
        }
        size += line.size();
    }
    QByteArray text;
    text.reserve(size);
    text.append("[General]\n");
    for (const auto& [key, value] : entries_)
        text.append(lines_.at(key).second);
    return text;
}

UserDefaults::UserDefaults(const QString& filePath, vedaziv::files::FileWriteCalls writeCalls)
    : fileName_(filePath)
    , writeCalls_(std::move(writeCalls))
{
    const QFileInfo info(filePath);
    if (!info.exists())
        return;
    QFile file(filePath);
    bool damaged = !file.open(QIODevice::ReadOnly);
    const QByteArray bytes = damaged ? QByteArray() : file.readAll();
    damaged = damaged || file.error() != QFileDevice::NoError;
    if (!damaged && !bytes.isEmpty()) {
        // QSettings reads what it can of a damaged file; a file that yields none of the
        // application's keys is taken as damaged. (Its keys stand in the text as they are:
        // without the word, QSettings, which may answer from what it read of the path
        // before, is not asked.)
        damaged = !bytes.toLower().contains("lumarok");
        if (!damaged) {
            const QSettings settings(filePath, QSettings::IniFormat);
            for (const QString& key : settings.allKeys())
                entries_.emplace(key, settings.value(key).toByteArray());
            damaged = std::none_of(entries_.begin(), entries_.end(),
                                   [](const auto& entry) { return isApplicationKey(entry.first); });
        }
    }
    if (!damaged)
        return;
    entries_.clear();
    damage_ = UserDefaultsDamage{};
    if (const auto error = keepDamagedFileAside())
        logger()->error("Einstellungsdatei {} unlesbar und nicht beiseitegelegt: {}; sie wird nicht überschrieben",
                        filePath.toStdString(), error.message());
}

UserDefaults& UserDefaults::standard()
{
    static UserDefaults instance(QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                                     .filePath(QStringLiteral("preferences.ini")));
    return instance;
}

std::error_code UserDefaults::keepDamagedFileAside()
{
    // A linked settings file (a dotfiles folder) keeps its link: its target moves aside, in
    // its own folder, and the next write makes the target anew.
    const std::filesystem::path damaged = vedaziv::files::linkTarget(fileName_.toStdString());
    const QFileInfo info(QString::fromStdString(damaged.string()));
    const QString stem = info.completeBaseName() + QStringLiteral(".damaged-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1;; ++n) {
        const QString name = stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".ini");
        const QString target = info.dir().filePath(name);
        if (vedaziv::files::renameWithoutReplacing(damaged, target.toStdString())) {
            damage_->keptAs = target;
            logger()->warn("Einstellungsdatei {} unlesbar, aufbewahrt als {}", damaged.string(), target.toStdString());
            return {};
        }
        if (errno != EEXIST)
            return {errno, std::generic_category()};
    }
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end())
        return std::nullopt;
    return it->second;
}

bool UserDefaults::contains(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    return entries_.contains(key);
}

void UserDefaults::setData(const QString& key, const QByteArray& value)
{
    change(key, value);
}

void UserDefaults::remove(const QString& key)
{
    change(key, std::nullopt);
}

void UserDefaults::change(const QString& key, std::optional<QByteArray> value)
{
    QMutexLocker lock(&mutex_);
    const auto it = entries_.find(key);
    // A change that changes nothing writes nothing.
    if (it == entries_.end() ? !value : (value && it->second == *value))
        return;
    std::optional<QByteArray> old = it == entries_.end() ? std::nullopt : std::optional<QByteArray>(it->second);
    if (value)
        entries_[key] = std::move(*value);
    else if (it != entries_.end())
        entries_.erase(it);
    if (batchDepth_ > 0) {
        undo_.try_emplace(key, std::move(old));
        return;
    }
    try {
        write();
    } catch (...) {
        if (old)
            entries_[key] = std::move(*old);
        else
            entries_.erase(key);
        throw;
    }
}

void UserDefaults::changeTogether(const std::function<void()>& changes)
{
    QMutexLocker lock(&mutex_);
    ++batchDepth_;
    try {
        changes();
        // Only a batch that changed an entry is written (an entry set back to its old
        // value inside it counts as unchanged).
        if (batchDepth_ == 1 && changedInBatch())
            write();
    } catch (...) {
        if (--batchDepth_ == 0) {
            for (auto& [key, old] : undo_) {
                if (old)
                    entries_[key] = std::move(*old);
                else
                    entries_.erase(key);
            }
            undo_.clear();
        }
        throw;
    }
    if (--batchDepth_ == 0)
        undo_.clear();
}

bool UserDefaults::changedInBatch() const
{
    return std::any_of(undo_.begin(), undo_.end(), [this](const auto& entry) {
        const auto& [key, old] = entry;
        const auto now = entries_.find(key);
        return now == entries_.end() ? old.has_value() : (!old || *old != now->second);
    });
}

void UserDefaults::setDataLater(const QString& key, const QByteArray& value)
{
    QMutexLocker lock(&mutex_);
    entries_[key] = value;
    unwritten_ = true;
}

void UserDefaults::flush()
{
    QMutexLocker lock(&mutex_);
    if (unwritten_ && batchDepth_ == 0)
        write();
}

void UserDefaults::write()
{
    std::error_code error;
    if (damage_ && damage_->keptAs.isEmpty()) {
        error = keepDamagedFileAside();
        if (!error && damageKept_)
            damageKept_(damage_->keptAs);
    }
    if (!error) {
        const std::filesystem::path path = fileName_.toStdString();
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path(), error);
        if (!error) {
            const QByteArray bytes = text();
            error = vedaziv::files::replaceFile(path, std::string_view(bytes.constData(), bytes.size()), writeCalls_);
        }
    }
    if (error) {
        logger()->error("Einstellungen nicht gespeichert in {}: {}", fileName_.toStdString(), error.message());
        throw UserDefaultsWriteError(error, fileName_);
    }
    unwritten_ = false;
}

std::optional<UserDefaultsDamage> UserDefaults::damage() const
{
    QMutexLocker lock(&mutex_);
    return damage_;
}

void UserDefaults::setDamageKeptHandler(std::function<void(const QString&)> handler)
{
    QMutexLocker lock(&mutex_);
    damageKept_ = std::move(handler);
}

QString UserDefaults::fileName() const
{
    return fileName_;
}

} // namespace lumarok
