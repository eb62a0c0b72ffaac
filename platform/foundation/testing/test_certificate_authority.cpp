/*
 * Builds a throwaway two-level certificate chain with OpenSSL and writes it out as PEM. create()
 * makes a self-signed CA first and then a server certificate signed with the CA's key, since the
 * second takes its issuer name and key identifier from the first. The helpers return owning
 * pointers and turn OpenSSL's failure results into exceptions through check().
 */
#include "platform/foundation/testing/test_certificate_authority.hpp"

#include <arpa/inet.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace foundation::testing {
namespace {

// One deleter for the OpenSSL types held here, so that a throwing check() frees whatever was made
// before it.
struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
  void operator()(BIO* p) const { BIO_free_all(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Free>;
using Cert = std::unique_ptr<X509, Free>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test CA: cannot ") + what);
}

Key makeKey() {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "make a key");
  return key;
}

// Builds an extension from OpenSSL's text form and appends it. The context names both certificates
// because some values are computed: "hash" reads the public key of cert, "keyid" the subject key
// identifier of issuer. Both must be in place before the call.
void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  std::unique_ptr<X509_EXTENSION, Free> ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
  check(ext != nullptr, "make an extension");
  check(X509_add_ext(cert, ext.get(), -1) == 1, "add an extension");
}

// Returns an unsigned certificate: the caller adds the extensions and then signs. A null issuer
// makes the certificate its own issuer.
Cert makeCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer) {
  Cert cert(X509_new());
  check(cert != nullptr, "make a certificate");
  // The field counts from zero, so 2 means X.509 version 3, the one that allows extensions.
  check(X509_set_version(cert.get(), 2) == 1, "set the version");
  unsigned char serial[16];
  check(RAND_bytes(serial, sizeof serial) == 1, "draw a serial number");
  // Clearing the top bit keeps the serial positive and within 16 bytes once DER encodes it as a
  // signed integer.
  serial[0] &= 0x7F;
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  check(bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get())), "set the serial number");
  BN_free(bn);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 2L * 24 * 3600);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Loopback test"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  // The subject must be complete by now, because a self-issued certificate copies it as its
  // issuer.
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  check(X509_set_pubkey(cert.get(), key) == 1, "set the public key");
  return cert;
}

bool isIpAddress(const std::string& name) {
  unsigned char buffer[16];
  return inet_pton(AF_INET, name.c_str(), buffer) == 1 ||
         inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

void writePem(const std::filesystem::path& path, const std::function<int(BIO*)>& write) {
  std::unique_ptr<BIO, Free> bio(BIO_new_file(path.c_str(), "w"));
  check(bio != nullptr, "open a PEM file");
  check(write(bio.get()) == 1, "write a PEM file");
}

}  // namespace

TestCertificateAuthority TestCertificateAuthority::create(const std::filesystem::path& folder,
                                                          const std::vector<std::string>& names) {
  std::filesystem::create_directories(folder);
  Key caKey = makeKey();
  Cert ca = makeCertificate(caKey.get(), "Loopback test CA", nullptr);
  addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
  addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
  // The signature covers the extensions, so each one has to be added before this.
  check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "sign the CA");

  Key serverKey = makeKey();
  Cert server =
      makeCertificate(serverKey.get(), names.empty() ? "localhost" : names.front(), ca.get());
  std::string alt;
  for (const auto& n : names) {
    if (!alt.empty()) alt += ",";
    alt += (isIpAddress(n) ? "IP:" : "DNS:") + n;
  }
  addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
  addExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
  addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
  addExtension(server.get(), ca.get(), NID_subject_key_identifier, "hash");
  // "always" makes this fail if the CA has no subject key identifier, so the CA's extensions come
  // first.
  addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
  if (!alt.empty()) addExtension(server.get(), ca.get(), NID_subject_alt_name, alt);
  check(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "sign the server certificate");

  TestCertificateAuthority result;
  result.caFile_ = folder / "ca.pem";
  result.certFile_ = folder / "server.pem";
  result.keyFile_ = folder / "server-key.pem";
  writePem(result.caFile_, [&](BIO* b) { return PEM_write_bio_X509(b, ca.get()); });
  writePem(result.certFile_, [&](BIO* b) { return PEM_write_bio_X509(b, server.get()); });
  writePem(result.keyFile_, [&](BIO* b) {
    // No cipher is given, so the key is written unencrypted and loads without a passphrase. The
    // CA's own key is not written at all.
    return PEM_write_bio_PrivateKey(b, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
  return result;
}

}  // namespace foundation::testing
