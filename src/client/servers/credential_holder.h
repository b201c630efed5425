#pragma once

#include <string>

namespace velmora {

// The credentials as the configuration file keeps them.
struct StoredCredentials {
  std::string user;
  std::string hashed_password;

  bool operator==(const StoredCredentials&) const = default;
};

// Where the configuration file's credentials come from and go to. Called on any thread, and must not call back into
// the ServerDirectory.
class CredentialHolder {
 public:
  virtual ~CredentialHolder() = default;

  virtual StoredCredentials CurrentCredentials() const = 0;

  // The file's credentials, of which either part may be empty. The hash stands for both the password and the hashed
  // password. To be ignored when the host has given credentials of its own.
  virtual void OfferCredentials(const StoredCredentials& credentials) = 0;
};

}  // namespace velmora
