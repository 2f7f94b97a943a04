#pragma once

// The system's store of secrets: one text value per (service, account) pair.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace lumarok {

// A failure of the secret store other than a missing item; `status` is the store's code.
class SecretStoreError : public std::runtime_error {
public:
    SecretStoreError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The stored value; none when the item is missing or cannot be read. Never throws.
    virtual std::optional<std::string> read(const std::string& service, const std::string& account) = 0;
    // Creates the item or replaces its value (never a second item); throws SecretStoreError.
    virtual void write(const std::string& service, const std::string& account, const std::string& value) = 0;
    // Removes the item; a missing item is no error. Throws SecretStoreError.
    virtual void remove(const std::string& service, const std::string& account) = 0;

    // The store of this machine, shared by the whole process (created on first use).
    static std::shared_ptr<SecretStore> system();
};

} // namespace lumarok
