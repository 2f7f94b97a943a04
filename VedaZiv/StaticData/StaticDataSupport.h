#pragma once

// Helpers shared by the static-data clients: address checks, image recognition, cache
// age and a bounded memory cache.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vedaziv::staticdata {

// The text when it is an absolute http(s) URL with a host and no character that a URL
// cannot hold unescaped (blanks, controls, non-ASCII, quotes, braces, ...); else nothing.
std::optional<std::string> validatedURL(std::string text);

// The image format recognised by the bytes' signature ("png", "jpeg", "gif", "webp"),
// or nothing when the bytes are no image of these formats.
std::optional<std::string_view> imageFormat(std::string_view bytes);

// True when the file exists and was last written longer than maxAge ago. A file whose
// time cannot be read counts as old.
bool isOlderThan(const std::filesystem::path& file, std::chrono::seconds maxAge);

// Cached copies of documents published under "latest" addresses are refreshed after this.
inline constexpr std::chrono::seconds latestDocumentMaxAge{24 * 60 * 60};

// A thread-safe memory cache that keeps at most `countLimit` values and evicts the least
// recently used one first.
template <class Value>
class LruCache {
public:
    explicit LruCache(std::size_t countLimit) : countLimit_(countLimit) {}

    std::optional<Value> find(const std::string& key)
    {
        std::lock_guard lock(mutex_);
        const auto it = index_.find(key);
        if (it == index_.end())
            return std::nullopt;
        order_.splice(order_.begin(), order_, it->second);
        return it->second->second;
    }

    void insert(const std::string& key, Value value)
    {
        std::lock_guard lock(mutex_);
        if (const auto it = index_.find(key); it != index_.end()) {
            it->second->second = std::move(value);
            order_.splice(order_.begin(), order_, it->second);
            return;
        }
        order_.emplace_front(key, std::move(value));
        index_[key] = order_.begin();
        while (order_.size() > countLimit_) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
    }

    std::size_t size() const
    {
        std::lock_guard lock(mutex_);
        return order_.size();
    }
    std::size_t countLimit() const { return countLimit_; }

private:
    using Entry = std::pair<std::string, Value>;
    const std::size_t countLimit_;
    mutable std::mutex mutex_;
    std::list<Entry> order_;
    std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

} // namespace vedaziv::staticdata
