/*
 * Builds X.509 certificates with OpenSSL: a self-signed root, made in the constructor, and server
 * certificates signed with that root's key. Both go through makeCertificate, where a null issuer
 * means self-signed, and are turned into PEM text through memory BIOs. Failed key generation,
 * extensions and signing throw. Serial numbers come from one counter shared by the whole process.
 */
#include "tests/support/TestTls.h"

#include <atomic>
#include <fstream>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace testsupport {

namespace {

std::shared_ptr<EVP_PKEY> makeKey()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key)
        throw std::runtime_error("EC key generation failed");
    return std::shared_ptr<EVP_PKEY>(key, KeyDeleter{});
}

long nextSerial()
{
    // Atomic, so threads issuing at once get different numbers; the first one handed out is 1001.
    static std::atomic<long> serial{1000};
    return ++serial;
}

void addExtension(X509* cert, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (!extension)
        throw std::runtime_error("bad certificate extension " + value);
    // X509_add_ext stores a copy, at the end of the list for -1, so the extension made here still
    // has to be freed.
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// Pass issuer and issuerKey both or neither: the first gives the issuer name, the second the
// signature, and they must belong together for the chain to verify.
std::shared_ptr<X509> makeCertificate(const std::string& commonName, EVP_PKEY* key, X509* issuer,
                                      EVP_PKEY* issuerKey, bool isAuthority, const std::string& subjectAltNames,
                                      const EVP_MD* digest)
{
    std::shared_ptr<X509> cert(X509_new(), X509Deleter{});
    // The field counts from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), nextSerial());
    // Valid from an hour ago, which tolerates a clock slightly behind, until 30 days (2,592,000
    // seconds) from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24 * 30);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // A self-signed certificate copies its own subject as issuer, so the name must be filled in
    // before this.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (isAuthority) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        // "hash" is computed from the certificate's public key, which therefore has to be set
        // earlier.
        addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        if (!subjectAltNames.empty())
            addExtension(cert.get(), signer, NID_subject_alt_name, subjectAltNames);
    }
    // Signing comes last because the signature covers every field and extension set above; a zero
    // result means failure.
    if (!X509_sign(cert.get(), issuerKey ? issuerKey : key, digest))
        throw std::runtime_error("certificate signing failed");
    return cert;
}

// Takes over the BIO and frees it. The data pointer leads into the BIO's own buffer, so the text
// is copied out first.
std::string readBio(BIO* bio)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return out;
}

} // namespace

std::string TestCertificate::certificatePem() const
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate.get());
    return readBio(bio);
}

std::string TestCertificate::keyPem() const
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    return readBio(bio);
}

namespace {
const EVP_MD* digestOf(TestCertificateAuthority::Signature signature)
{
    return signature == TestCertificateAuthority::Signature::sha1 ? EVP_sha1() : EVP_sha256();
}
} // namespace

TestCertificateAuthority::TestCertificateAuthority(const std::string& commonName, Signature signature)
    : signature_(signature)
{
    root_.key = makeKey();
    root_.certificate =
        makeCertificate(commonName, root_.key.get(), nullptr, nullptr, true, {}, digestOf(signature_));
}

std::string TestCertificateAuthority::writeCertificateFile(const std::string& directory) const
{
    // The serial keeps the names of several roots written by one process to the same directory
    // apart.
    const std::string path = directory + "/test-root-" + std::to_string(nextSerial()) + ".pem";
    std::ofstream(path, std::ios::binary) << certificatePem();
    return path;
}

TestCertificate TestCertificateAuthority::issueServerCertificate(const std::vector<std::string>& dnsNames,
                                                                 const std::vector<std::string>& ipAddresses) const
{
    std::string altNames;
    for (const auto& dns : dnsNames)
        altNames += (altNames.empty() ? "" : ",") + std::string("DNS:") + dns;
    for (const auto& ip : ipAddresses)
        altNames += (altNames.empty() ? "" : ",") + std::string("IP:") + ip;
    TestCertificate leaf;
    leaf.key = makeKey();
    const std::string commonName = dnsNames.empty() ? (ipAddresses.empty() ? "server" : ipAddresses.front())
                                                    : dnsNames.front();
    leaf.certificate = makeCertificate(commonName, leaf.key.get(), root_.certificate.get(), root_.key.get(), false,
                                       altNames, digestOf(signature_));
    return leaf;
}

} // namespace testsupport
