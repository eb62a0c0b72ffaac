#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace foundation::testing {

// A certificate authority made at run time, with one server certificate it signs. Both are
// written as PEM files into a folder; clients trust caFile() and servers use the server files.
// Names are DNS names or IP addresses (IPv4 or IPv6 literals).
class TestCertificateAuthority {
 public:
  // Throws std::runtime_error when a key or certificate cannot be made or written.
  static TestCertificateAuthority create(const std::filesystem::path& folder,
                                         const std::vector<std::string>& serverNames = {
                                             "localhost", "127.0.0.1"});

  const std::filesystem::path& caFile() const { return caFile_; }
  const std::filesystem::path& serverCertificateFile() const { return certFile_; }
  const std::filesystem::path& serverKeyFile() const { return keyFile_; }

 private:
  std::filesystem::path caFile_;
  std::filesystem::path certFile_;
  std::filesystem::path keyFile_;
};

}  // namespace foundation::testing
