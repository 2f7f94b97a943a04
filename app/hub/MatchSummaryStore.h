#pragma once

// The one stored post-game summary: "last_match_summary.json" in the application's data
// folder. Each save replaces the file through `vedaziv::files::replaceFile` (every step
// checked, the old file whole on a failure); nothing is kept in memory.

#include <optional>
#include <stdexcept>

#include <QString>

#include "app/core/models/MatchSummary.h"

namespace lumarok {

class MatchSummaryStoreProtocol {
public:
    virtual ~MatchSummaryStoreProtocol() = default;
    // The stored summary; none when the file is missing, unreadable or does not decode.
    virtual std::optional<MatchGameSummary> load() const = 0;
    // Replaces the stored summary; throws MatchSummaryStoreError (or EncodingError for a
    // number that cannot be written), leaving the previous file as it was.
    virtual void save(const MatchGameSummary& summary) = 0;
};

class MatchSummaryStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MatchSummaryStore final : public MatchSummaryStoreProtocol {
public:
    static constexpr const char* fileName = "last_match_summary.json";

    // Without a folder: the application's data folder (nothing is created here).
    explicit MatchSummaryStore(std::optional<QString> directory = std::nullopt);

    const QString& directory() const { return directory_; }
    QString filePath() const;

    std::optional<MatchGameSummary> load() const override;
    void save(const MatchGameSummary& summary) override;

    static QString defaultDirectory();

private:
    QString directory_;
};

} // namespace lumarok
