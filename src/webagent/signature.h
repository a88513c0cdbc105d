// The check every update download passes before the agent uses it. The update
// list, the data files and the installer come over plain HTTP, so anyone on the
// way could change them; each carries a detached signature at its own URL plus
// ".sig": ECDSA P-256 over the SHA-256 of the file, exactly 64 bytes, r then s,
// each 32 bytes big-endian. The public key (X||Y, 64 bytes) is built in.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vm {

inline constexpr size_t kUpdateSignatureSize = 64;
inline constexpr size_t kUpdatePublicKeySize = 64;

// The cryptography: CNG on Windows, OpenSSL's libcrypto in the native build.
// Tests hold a ScopedSeam<SignatureEdge> to see what is asked of it.
class SignatureEdge {
 public:
  virtual ~SignatureEdge() = default;
  // 1 when signature is a valid ECDSA P-256 signature (r||s, 64 bytes) over the
  // SHA-256 of content under publicKey (X||Y, 64 bytes); otherwise -1 with reason
  // set to a short English text for the log. Empty content is content too.
  virtual int Verify(const unsigned char* publicKey, const unsigned char* content, size_t contentSize,
                     const unsigned char* signature, size_t signatureSize, std::string& reason) = 0;
  static SignatureEdge& Default();
};

// The 64-byte key this build carries.
const unsigned char* UpdatePublicKey();

// content against its detached signature with the key of this build, through the
// edge in place: 1, or -1 with reason ("the signature is 3 bytes, not 64", "the
// signature does not match the file").
int VerifyUpdateSignature(const std::vector<unsigned char>& content, const std::vector<unsigned char>& signature,
                          std::string& reason);

// What both edges refuse before any cryptography: a missing key or content, a
// signature of the wrong size, an r or s of zero (never a valid signature, and
// what a server's empty or blanked-out file looks like). 1 when the arguments
// have the right shape, else -1 with reason.
int CheckSignatureShape(const unsigned char* publicKey, const unsigned char* content, size_t contentSize,
                        const unsigned char* signature, size_t signatureSize, std::string& reason);

}  // namespace vm
