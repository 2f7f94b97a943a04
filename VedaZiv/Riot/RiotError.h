/*
 * Holds an error as a kind plus one number and one text, whose meaning depends on the kind. New
 * errors are made through the static factories, as the constructor is private, and callers branch
 * on kind() before reading a payload.
 */
#pragma once

// The one error type of the game-data library. Its description is a fixed German text.

#include <cstdint>
#include <exception>
#include <string>

namespace vedaziv {

// Deriving from std::exception lets a general handler catch it by reference and still get the
// description through what().
class RiotError : public std::exception {
public:
    // A new kind also needs a factory below and a case in both describe and toString.
    enum class Kind {
        rateLimitExceeded,
        requestFailed,
        invalidURL,
        assetDownloadFailed,
        apiKeyInvalid,
        unauthorized,
        notFound,
        serviceUnavailable,
        decodingFailed,
        lcuNotRunning,
        invalidLockfile,
        itemDataNotLoaded,
        connectionFailed,
        liveClientUnavailable,
    };

    static RiotError rateLimitExceeded(std::int64_t retryAfter);
    static RiotError requestFailed(std::int64_t statusCode);
    static RiotError invalidURL(std::string text);
    static RiotError assetDownloadFailed(std::string url);
    static RiotError apiKeyInvalid() { return RiotError(Kind::apiKeyInvalid); }
    static RiotError unauthorized() { return RiotError(Kind::unauthorized); }
    static RiotError notFound() { return RiotError(Kind::notFound); }
    static RiotError serviceUnavailable() { return RiotError(Kind::serviceUnavailable); }
    static RiotError decodingFailed() { return RiotError(Kind::decodingFailed); }
    static RiotError lcuNotRunning() { return RiotError(Kind::lcuNotRunning); }
    static RiotError invalidLockfile() { return RiotError(Kind::invalidLockfile); }
    static RiotError itemDataNotLoaded() { return RiotError(Kind::itemDataNotLoaded); }
    static RiotError connectionFailed() { return RiotError(Kind::connectionFailed); }
    static RiotError liveClientUnavailable() { return RiotError(Kind::liveClientUnavailable); }

    Kind kind() const { return kind_; }
    // The payload of rateLimitExceeded (seconds) and requestFailed (HTTP status, -1 without one).
    std::int64_t retryAfter() const { return number_; }
    // Returns the same number as retryAfter(), without checking the kind: after
    // rateLimitExceeded(30) this gives 30 too.
    std::int64_t statusCode() const { return number_; }
    // The payload of invalidURL (the text) and assetDownloadFailed (the absolute address).
    const std::string& payloadText() const { return text_; }

    // The German description of this error.
    const std::string& errorDescription() const { return description_; }
    // The pointer refers to this object's own string, so it must not be used after the error is
    // gone.
    const char* what() const noexcept override { return description_.c_str(); }

    // The description is left out because it follows entirely from the three compared members.
    friend bool operator==(const RiotError& a, const RiotError& b)
    {
        return a.kind_ == b.kind_ && a.number_ == b.number_ && a.text_ == b.text_;
    }

private:
    explicit RiotError(Kind kind, std::int64_t number = 0, std::string text = {});

    Kind kind_;
    std::int64_t number_;
    std::string text_;
    // Must stay declared after the other three: members are initialised in declaration order, and
    // this one is computed from them.
    std::string description_;
};

const char* toString(RiotError::Kind kind);

} // namespace vedaziv
