#pragma once

// Certificates generated at test time, so that trust decisions in tests are real.

#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace testsupport {

struct X509Deleter {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

struct TestCertificate {
    std::shared_ptr<X509> certificate;
    std::shared_ptr<EVP_PKEY> key;
    std::string certificatePem() const;
    std::string keyPem() const;
};

class TestCertificateAuthority {
public:
    // How the authority signs, itself and what it issues. sha1 stands for the game's own
    // loopback certificates, which OpenSSL refuses at its default security level.
    enum class Signature { sha256, sha1 };

    explicit TestCertificateAuthority(const std::string& commonName, Signature signature = Signature::sha256);

    std::string certificatePem() const { return root_.certificatePem(); }
    // Writes the root certificate to a PEM file and returns its path.
    std::string writeCertificateFile(const std::string& directory) const;

    // A server certificate for the given names, signed by this authority.
    TestCertificate issueServerCertificate(const std::vector<std::string>& dnsNames,
                                           const std::vector<std::string>& ipAddresses) const;

    // The usual loopback server: localhost, 127.0.0.1 and 127.0.0.2.
    TestCertificate issueLoopbackCertificate() const
    {
        return issueServerCertificate({"localhost"}, {"127.0.0.1", "127.0.0.2"});
    }

private:
    TestCertificate root_;
    Signature signature_;
};

} // namespace testsupport
